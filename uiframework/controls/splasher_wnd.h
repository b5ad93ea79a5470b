// The splash picture shown while the program starts, when one is configured (the program configures none). It is
// a window of the UI thread, centred on the screen, that the user may drag but not close; it goes when the main
// window shows (Finish). A picture that cannot be read means no splash.
#pragma once

#include <memory>

#include <QtWidgets/QSplashScreen>

class CSplasherWnd : public QSplashScreen
{
    Q_OBJECT
public:
    explicit CSplasherWnd(const QPixmap& picture);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class CSplasherThread;
    bool m_finishing = false;
};

// Where the splash picture comes from and the window that shows it; the name stays from the design, though the
// window lives on the UI thread like every other.
class CSplasherThread
{
public:
    CSplasherThread();
    ~CSplasherThread();

    // A picture among the program's images (":/..." or a path); the file wins when both are given.
    void SetBitmapResource(const QString& resourcePath);
    void SetBitmapFile(const QString& path);
    // Shows the splash; false (nothing shown) without a readable picture.
    bool InitInstance();
    // Closes the splash once `mainWindow` shows.
    void Finish(QWidget* mainWindow);
    CSplasherWnd* GetWindow() const { return m_window.get(); }

private:
    bool m_fromFile = false;
    QString m_resource;
    QString m_file;
    std::unique_ptr<CSplasherWnd> m_window;
};
