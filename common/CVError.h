#pragma once
// Thrown for any failure the user should be told about. The message, mostly
// Chinese, is written for the user: the application's default handler puts it
// in a message box as it is.

#include <QString>

#include <stdexcept>

class CVError : public std::runtime_error
{
public:
    explicit CVError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    // detail: what only the log should hear (a parser's own words, say).
    CVError(const QString &message, const QString &detail)
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail) {}
    const QString &message() const noexcept { return m_message; }
    const QString &detail() const noexcept { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

// An error while reading a file's values (a number or colour that does not
// convert). It ends the read at once instead of letting a guessed value in.
class CVConvertError : public CVError
{
public:
    using CVError::CVError;
};
