// A browser view that collects the pictures of the page it shows and replaces the page by a table of them (seven a
// row, each with its size), so that the person can click one: the page keeps the clicked picture's address in its
// element "idHidden". Pictures of 99 bytes or less, or without an address, are left out.
#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include "uiframework/browser/html_ctrl.h"

class CImagesHtmlView : public CHtmlCtrl
{
    Q_OBJECT
public:
    static constexpr int kImagesPerRow = 7;
    static constexpr int kMinimumBytes = 100;

    explicit CImagesHtmlView(QWidget* parent = nullptr);
    ~CImagesHtmlView() override;

    // Once per view: the loaded page's pictures (its frames' too) replace it. Before any page has loaded, a box.
    void CollectImages();
    bool HasCollected() const { return m_collected; }
    // One picture's cell; false (nothing added) when it is too small or has no address.
    bool AddImage(const QString& url, int width, int height, qint64 bytes);
    // The page text as far as it is built.
    QString GetPageText() const { return m_page; }
    void StartPage();
    void EndPage();

    bool OnImageElement(const CHtmlElement& element) override;
    void OnBeforeNavigate2(const QString& url, const QString& targetFrame, bool& cancel) override;

private:
    QString m_page;
    bool m_collected = false;
    int m_cellsInRow = 0;
    int m_images = 0;
    QHash<QString, qint64> m_sizes;
};
