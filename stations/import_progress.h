// What a long station import reports to, and asks, the window that runs it (a progress dialog).
#pragma once

#include <QtCore/QString>

class IImportProgress
{
public:
    virtual ~IImportProgress() = default;
    virtual void SetProgressRange(int lower, int upper) = 0;
    virtual void SetStatusText(const QString& text) = 0;
    virtual void SetProgressPos(int position) = 0;
    // Whether Cancel was pressed since the last call; pending window messages are handled first.
    virtual bool TakeCancelRequest() = 0;
};
