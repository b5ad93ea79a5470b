/*
 * Fills the exception from an engine error and marks its information as present.
 */
#include "platform/dao/dao_exception.h"

namespace dao {

CDaoException::CDaoException(int errorCode, QString description)
    : m_hasErrorInfo(true)
    , m_errorCode(errorCode)
    , m_description(std::move(description))
{
}

} // namespace dao
