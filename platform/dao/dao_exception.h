// The error a database call raises: the engine's code and description, or no error information at all.
#pragma once

#include <QtCore/QString>

namespace dao {

class CDaoException
{
public:
    // An error without information from the engine.
    CDaoException() = default;
    CDaoException(int errorCode, QString description);

    bool HasErrorInfo() const { return m_hasErrorInfo; }
    int GetErrorCode() const { return m_errorCode; }
    const QString& GetDescription() const { return m_description; }

private:
    bool m_hasErrorInfo = false;
    int m_errorCode = 0;
    QString m_description;
};

} // namespace dao
