// The popup that shows a list's cell tips: a frameless tip window in the tip colours with 5-pixel margins, its
// text plain (line breaks kept) or HTML (drawn through the lists' HTML drawer), placed at a point and kept on the
// screen.
#pragma once

#include <memory>

#include <QtWidgets/QWidget>

class IListHtmlDrawer;

class CListTipPopup : public QWidget
{
    Q_OBJECT
public:
    explicit CListTipPopup(bool html, QWidget* parent = nullptr);
    ~CListTipPopup() override;

    bool IsHtml() const { return m_html; }
    void SetTipText(const QString& text);
    const QString& GetTipText() const { return m_text; }
    // Shows the tip below and right of the global point, moved left and up to stay on the screen.
    void ShowAt(const QPoint& globalPos);

    static constexpr int kMargin = 5;
    static constexpr int kMaxTextWidth = 600;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize TextSize();

    bool m_html;
    QString m_text;
    std::unique_ptr<IListHtmlDrawer> m_drawer;
};
