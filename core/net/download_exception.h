// The page fetcher's own failures, by code: 0 the address is no web page or file it can fetch, 1 the request could
// not be sent, 2 the site wants a log-in.
#pragma once

#include <QtCore/QString>

class CDownloadException
{
public:
    static constexpr int kInvalidUrl = 0;
    static constexpr int kSendFailed = 1;
    static constexpr int kInvalidPassword = 2;

    explicit CDownloadException(int code)
        : m_code(code)
    {
    }

    int GetCode() const { return m_code; }
    // The text of the error report; empty for codes of no meaning.
    QString GetErrorMessage() const;

private:
    int m_code;
};
