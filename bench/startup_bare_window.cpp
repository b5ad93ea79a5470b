// The start-up bench's reference: a bare Qt program that shows a main window with a menu and prints the steady
// clock once its event queue is empty, then ends. It links Qt Widgets alone, nothing of KvStreamer, so the bench
// compares the program with what any Qt program costs to start.
#include <chrono>
#include <cstdio>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("E&xit"), &application, &QCoreApplication::quit);
    window.menuBar()->addMenu(QStringLiteral("&View"))->addAction(QStringLiteral("&Status Bar"));
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &application, [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("startup-probe %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return application.exec();
}
