#include "uiframework/subclass_wnd.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

namespace {

constexpr QEvent::Type kPing = QEvent::Type(QEvent::User + 77);

class CWindow : public QWidget
{
public:
    std::vector<QString>* log = nullptr;
    bool event(QEvent* e) override
    {
        if (e->type() == kPing)
            log->push_back("window");
        return QWidget::event(e);
    }
};

class CHook : public CSubclassWnd
{
public:
    CHook(QString name, std::vector<QString>* log, bool consume = false)
        : m_name(std::move(name))
        , m_log(log)
        , m_consume(consume)
    {
    }
    bool WindowProc(QObject* window, QEvent* event) override
    {
        if (event->type() != kPing)
            return CSubclassWnd::WindowProc(window, event);
        m_log->push_back(m_name);
        return m_consume || CSubclassWnd::WindowProc(window, event);
    }

private:
    QString m_name;
    std::vector<QString>* m_log;
    bool m_consume;
};

std::vector<QString> Ping(QWidget* window, std::vector<QString>& log)
{
    log.clear();
    QEvent ping(kPing);
    QCoreApplication::sendEvent(window, &ping);
    return log;
}

} // namespace

TEST(SubclassWnd, NewestHookFirstAndRemovalInAnyOrder)
{
    std::vector<QString> log;
    CWindow window;
    window.log = &log;
    CHook older("older", &log);
    CHook newer("newer", &log);
    older.HookWindow(&window);
    newer.HookWindow(&window);
    EXPECT_EQ(Ping(&window, log), (std::vector<QString>{"newer", "older", "window"}));
    older.HookWindow(nullptr);
    EXPECT_EQ(Ping(&window, log), (std::vector<QString>{"newer", "window"}));
    newer.HookWindow(nullptr);
    EXPECT_EQ(Ping(&window, log), (std::vector<QString>{"window"}));
    older.HookWindow(&window);
    EXPECT_EQ(Ping(&window, log), (std::vector<QString>{"older", "window"}));
}

TEST(SubclassWnd, AHookThatDoesNotCallTheBaseConsumesTheEvent)
{
    std::vector<QString> log;
    CWindow window;
    window.log = &log;
    CHook older("older", &log);
    CHook eater("eater", &log, true);
    older.HookWindow(&window);
    eater.HookWindow(&window);
    EXPECT_EQ(Ping(&window, log), (std::vector<QString>{"eater"}));
}

TEST(SubclassWnd, DestroyingTheWindowDetachesEveryHook)
{
    std::vector<QString> log;
    CHook a("a", &log);
    CHook b("b", &log);
    {
        CWindow window;
        window.log = &log;
        a.HookWindow(&window);
        b.HookWindow(&window);
        EXPECT_TRUE(a.IsHooked());
    }
    EXPECT_FALSE(a.IsHooked());
    EXPECT_FALSE(b.IsHooked());
    EXPECT_TRUE(b.HookWindow(nullptr)); // later detaching does nothing
}
