#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brenvale");
    QMainWindow window;
    window.setWindowTitle("Brenvale 6.0");
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
