/*
 * Wraps an OpenSSL digest context. Any failing call frees the context and leaves it null, after
 * which addData does nothing and result returns an empty array.
 */
#include "Sha256.h"

#include <openssl/evp.h>

CVSha256::CVSha256() : m_context(EVP_MD_CTX_new())
{
    if (m_context && EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(m_context);
        m_context = nullptr;
    }
}

CVSha256::~CVSha256()
{
    EVP_MD_CTX_free(m_context);
}

void CVSha256::addData(const QByteArray &data)
{
    // Data added after result() has produced a digest is ignored, since m_result is no longer
    // empty.
    if (m_context && m_result.isEmpty() && EVP_DigestUpdate(m_context, data.constData(), size_t(data.size())) != 1) {
        EVP_MD_CTX_free(m_context);
        m_context = nullptr;
    }
}

QByteArray CVSha256::result()
{
    if (!m_result.isEmpty() || !m_context)
        return m_result; // empty when hashing failed: never equal to a digest
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // If finishing fails, m_result stays empty, so callers see no digest.
    if (EVP_DigestFinal_ex(m_context, digest, &length) == 1)
        m_result = QByteArray(reinterpret_cast<const char *>(digest), int(length));
    return m_result;
}

QByteArray CVSha256::hash(const QByteArray &data)
{
    CVSha256 sha;
    sha.addData(data);
    return sha.result();
}
