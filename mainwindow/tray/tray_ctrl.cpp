#include "mainwindow/tray/tray_ctrl.h"

#include <QtCore/QVariant>
#include <QtWidgets/QLabel>

#include "uiframework/browser/html_ctrl.h"

namespace TRAY_MESSAGE {

CTrayCtrl::~CTrayCtrl()
{
    delete m_window.data();
}

void CTrayCtrl::SetWindow(QWidget* window)
{
    delete m_window.data();
    m_window = window;
}

bool CTrayCtrl::MeasureContent(const QString&, QSize&)
{
    return true;
}

bool CTrayCtrl::Create(const QRect& rect, QWidget* parent)
{
    if (!m_window)
        SetWindow(new QWidget);
    m_window->setParent(parent);
    m_window->setGeometry(rect);
    m_window->show();
    return true;
}

void CTrayCtrl::SetContent(const QString& text)
{
    if (m_window)
        m_window->setWindowTitle(text);
}

CTrayStaticCtrl::CTrayStaticCtrl()
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    SetWindow(label);
}

QLabel* CTrayStaticCtrl::Label() const
{
    return qobject_cast<QLabel*>(m_window.data());
}

void CTrayStaticCtrl::SetContent(const QString& text)
{
    if (QLabel* label = Label())
        label->setText(text);
}

CTrayPPHtmlStaticCtrl::CTrayPPHtmlStaticCtrl()
{
    if (QLabel* label = Label())
        label->setTextFormat(Qt::RichText);
}

bool CTrayPPHtmlStaticCtrl::MeasureContent(const QString& text, QSize& size)
{
    QLabel* label = Label();
    if (!label)
        return false;
    if (label->text() != text)
        label->setText(text);
    const int width = size.width() > 0 ? size.width() : label->sizeHint().width();
    size = QSize(width, label->heightForWidth(width) > 0 ? label->heightForWidth(width) : label->sizeHint().height());
    return true;
}

CTrayHtmlCtrl::CTrayHtmlCtrl()
{
    auto* html = new CHtmlCtrl;
    html->ShowAddressBar(false);
    html->SetScrollMode(0);
    html->SetClientEdge(false);
    SetWindow(html);
}

CHtmlCtrl* CTrayHtmlCtrl::GetHtml() const
{
    return qobject_cast<CHtmlCtrl*>(m_window.data());
}

bool CTrayHtmlCtrl::Create(const QRect& rect, QWidget* parent)
{
    CHtmlCtrl* html = GetHtml();
    return html && html->Create(parent, rect, -1);
}

void CTrayHtmlCtrl::SetContent(const QString& text)
{
    CHtmlCtrl* html = GetHtml();
    if (!html)
        return;
    if (text.contains(QLatin1String("file://"), Qt::CaseInsensitive))
        html->Navigate2(text);
    else
        html->LoadHtml(text);
}

bool CTrayHtmlCtrl::MeasureContent(const QString&, QSize& size)
{
    CHtmlCtrl* html = GetHtml();
    QVariant result;
    // Waits a bounded time for the page to answer (the view's own limit); false while nothing is loaded.
    if (!html || !html->ExecScript(QStringLiteral("document.body ? [document.body.scrollWidth, "
                                                  "document.body.scrollHeight] : null"),
                                   QString(), &result))
        return false;
    const QVariantList values = result.toList();
    if (values.size() != 2 || values[0].toInt() <= 0 || values[1].toInt() <= 0)
        return false;
    size = QSize(values[0].toInt(), values[1].toInt());
    return true;
}

} // namespace TRAY_MESSAGE
