#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>

// The yardstick for the window's start: a bare Qt Widgets window of the same size that says when it first
// painted, on standard error, as Brevallo's own window does with --verbose.
namespace {

class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), palette().window());
        if (m_painted)
            return;
        m_painted = true;
        std::fprintf(stderr, "main window shown at %d x %d\n", width(), height());
        std::fflush(stderr);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    BareWindow window;
    window.resize(argc > 2 ? QString(argv[1]).toInt() : 760, argc > 2 ? QString(argv[2]).toInt() : 560);
    window.show();
    return application.exec();
}
