/*
 * Puts two text lines in a small tool window and plugs that window into CRealAudio. The texts live
 * in the two labels alone, so the getters read back what the setters last wrote. Install registers
 * the factory that makes these windows; Uninstall puts an empty one in its place.
 */
#include "mainwindow/players/real_player_wnd.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

CRealPlayerWnd::CRealPlayerWnd()
    : QWidget(nullptr, Qt::Tool)
    , m_title(new QLabel(this))
    , m_state(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Player"));
    setObjectName(QStringLiteral("RealPlayerWnd%1").arg(kControlId));
    auto* layout = new QVBoxLayout(this);
    m_title->setTextFormat(Qt::PlainText); // a station's title is outside text
    m_state->setTextFormat(Qt::PlainText);
    layout->addWidget(m_title);
    layout->addWidget(m_state);
    resize(kWidth, kHeight);
    hide();
}

CRealPlayerWnd::~CRealPlayerWnd() = default;

void CRealPlayerWnd::ShowView(bool show)
{
    setVisible(show);
}

void CRealPlayerWnd::SetTitleText(const QString& title)
{
    m_title->setText(title);
}

void CRealPlayerWnd::SetStateText(const QString& state)
{
    m_state->setText(state);
}

QString CRealPlayerWnd::GetTitleText() const
{
    return m_title->text();
}

QString CRealPlayerWnd::GetStateText() const
{
    return m_state->text();
}

void CRealPlayerWnd::Install()
{
    // The handle passed in goes unused, as the window takes no parent; each call makes a new
    // window, owned by whoever receives the pointer.
    CRealAudio::SetViewFactory([](win::HWND) { return std::make_unique<CRealPlayerWnd>(); });
}

void CRealPlayerWnd::Uninstall()
{
    CRealAudio::SetViewFactory({});
}
