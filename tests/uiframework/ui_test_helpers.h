// Small helpers the framework's window tests share.
#pragma once

#include <functional>

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "platform/win/message_target.h"

namespace kvtest {

// A widget that is also a message target, as the program's windows are.
class CTargetWidget : public QWidget, public win::CMessageTarget
{
public:
    using Handler = std::function<win::LRESULT(const win::Message&)>;
    explicit CTargetWidget(Handler handler = {}, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_handler(std::move(handler))
    {
    }
    ~CTargetWidget() override { DestroyTarget(); }

protected:
    win::LRESULT WindowProc(const win::Message& msg) override { return m_handler ? m_handler(msg) : 0; }

private:
    Handler m_handler;
};

// Where tests leave pictures of windows: under the build folder.
inline QString PicturePath(const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + "/pictures";
    QDir().mkpath(folder);
    return folder + "/" + name;
}

// Runs `action` on the first modal window that shows up within `timeoutMs` (polling the event loop).
inline void OnModal(std::function<void(QWidget*)> action, int timeoutMs = 5000)
{
    auto* poll = new QTimer;
    auto left = std::make_shared<int>(timeoutMs / 20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action, left] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            action(modal);
        } else if (--*left <= 0) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(20);
}

} // namespace kvtest
