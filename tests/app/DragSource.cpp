// The other end of a drag under Wayland: a window over the whole output that takes the pointer only in its
// top-left corner, so the windows beneath get the rest. A press in the corner drags the file named on the
// command line; the window prints when it is shown and how the drag ended.
// Usage: brevallo-drag-source FILE WIDTH HEIGHT
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

constexpr int CornerSize = 60;

class DragSource : public QWidget
{
public:
    explicit DragSource(QString path) : m_path(std::move(path)) { setWindowFlag(Qt::FramelessWindowHint); }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* offered = new QMimeData; // the drag owns it
        offered->setUrls({QUrl::fromLocalFile(m_path)});
        QDrag drag(this);
        drag.setMimeData(offered);
        const Qt::DropAction done = drag.exec(Qt::CopyAction);
        std::printf("drag ended: %s\n", done == Qt::CopyAction ? "copied" : "refused");
        std::fflush(stdout);
    }

private:
    QString m_path;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: brevallo-drag-source FILE WIDTH HEIGHT\n");
        return 2;
    }
    DragSource source(QString::fromLocal8Bit(argv[1]));
    source.resize(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt());
    source.setMask(QRegion(0, 0, CornerSize, CornerSize));
    source.show();
    std::printf("source shown\n");
    std::fflush(stdout);
    return QApplication::exec();
}
