#pragma once
// SHA-256 fed piece by piece, through OpenSSL's libcrypto: it uses the
// processor's SHA instructions, about ten times as fast as QCryptographicHash
// on a package of hundreds of megabytes.

#include <QByteArray>

struct evp_md_ctx_st;

class CVSha256
{
public:
    CVSha256();
    ~CVSha256();
    CVSha256(const CVSha256 &) = delete;
    CVSha256 &operator=(const CVSha256 &) = delete;

    void addData(const QByteArray &data);
    // The 32-byte digest of everything added (the hash cannot be fed after).
    QByteArray result();

    static QByteArray hash(const QByteArray &data);

private:
    evp_md_ctx_st *m_context = nullptr;
    QByteArray m_result;
};
