// Times listing and uploading against a phone whose ringtone index holds 100,000 entries, beside libplist's
// plistutil converting that same index to the other form (binary to XML, XML to binary), and prints each ratio
// (the goal: within 3x of plistutil). Then times one upload of "song" into a 50,000-entry index that already
// holds song and song_0 ... song_9999 (the goal: under a second).
#include "device/PhoneSession.h"
#include "platform/mobiledevice/MobileDevice.h"
#include "ringtones/iphoneController.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kEntries = 100000;
// An odd number, so that the median is a run that was really measured: the third of five after
// sorting.
constexpr int kRuns = 5;
constexpr double kGoal = 3.0;

// Entries "song", "song_0" ... "song_<taken - 2>" and then others, `entries` in all.
QByteArray crowdedIndexXml(int entries, int taken)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                     "\t<key>Ringtones</key>\n\t<dict>\n";
    for (int i = 0; i < entries; ++i) {
        // With `taken` at 10001, entry 0 is "song", entries 1 to 10000 are "song_0" to
        // "song_9999", and entry 10001 is "other 10001".
        const QByteArray name = i == 0      ? QByteArray("song")
                                : i < taken ? "song_" + QByteArray::number(i - 1)
                                            : "other " + QByteArray::number(i);
        // Adding the entry's number to a fixed base gives each entry its own GUID of 16 hex
        // digits; entry 255 gets 10000000000000FF.
        xml += "\t\t<key>" + name + ".m4r</key>\n\t\t<dict>\n\t\t\t<key>GUID</key>\n\t\t\t<string>" +
               QByteArray::number(0x1000000000000000LL + i, 16).toUpper() +
               "</string>\n\t\t\t<key>Name</key>\n\t\t\t<string>" + name + "</string>\n\t\t</dict>\n";
    }
    return xml + "\t</dict>\n</dict>\n</plist>\n";
}

// The index for the comparison with plistutil. None of its names is "song", so the tone uploaded
// later doesn't start out against a taken name.
QByteArray indexXml(int entries)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                     "\t<key>Ringtones</key>\n\t<dict>\n";
    for (int i = 0; i < entries; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "\t\t<key>ringtone " + n + ".m4r</key>\n\t\t<dict>\n\t\t\t<key>GUID</key>\n\t\t\t<string>" +
               QByteArray::number(0x1000000000000000LL + i, 16).toUpper() +
               "</string>\n\t\t\t<key>Name</key>\n\t\t\t<string>ringtone " + n +
               "</string>\n\t\t\t<key>Total Time</key>\n\t\t\t<integer>30000</integer>\n\t\t</dict>\n";
    }
    return xml + "\t</dict>\n</dict>\n</plist>\n";
}

// Gives -1 as soon as one run fails. For the list and upload times, main() tests for a value above
// 0, so a failure there counts as a missed goal and not as a very fast run.
double medianMs(const std::function<bool()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!run())
            return -1;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Blocks until the tool exits. QProcess::execute() gives a negative number when the tool can't be
// started or crashes, so a machine without plistutil fails here as well.
bool plistutil(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("plistutil"), arguments) == 0;
}

} // namespace

// Exits with 0 when every goal is met, 1 when one is missed, 2 when the simulated phone or the XML
// can't be set up, and 3 when an index can't be written.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString phone = dir.filePath(QStringLiteral("phone"));
    const QString index = phone + QStringLiteral("/iTunes_Control/iTunes/Ringtones.plist");
    const QString xml = dir.filePath(QStringLiteral("index.xml"));
    QDir().mkpath(phone + QStringLiteral("/iTunes_Control/Ringtones"));
    if (!MobileDevice::useSimulatedPhone(phone) || !writeFile(xml, indexXml(kEntries)))
        return 2;
    std::atomic<int> mounts{0};
    PhoneSession session;
    // Connected before awakeFromNib() so that an early mount is counted. The lambda has no
    // receiver object and so runs in whichever thread emits the signal, which is why the counter
    // is atomic.
    QObject::connect(&session, &PhoneSession::deviceMounted, [&] { ++mounts; });
    iphoneController controller(session);
    controller.awakeFromNib();
    // app.exec() is never called, so events are handled by hand until the phone is mounted;
    // nothing is timed before that.
    while (mounts == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QString song = dir.filePath(QStringLiteral("song.m4a"));
    // Filler bytes and no real sound, so the bench relies on upSong() taking a file that couldn't
    // be played.
    writeFile(song, QByteArray(300000, 's'));

    bool ok = true;
    // Each pass makes the index anew from the same XML, so what the uploads of the first pass did
    // to it isn't carried into the second.
    for (const char* form : {"bin", "xml"}) {
        if (!plistutil({QStringLiteral("-i"), xml, QStringLiteral("-o"), index, QStringLiteral("-f"),
                        QString::fromLatin1(form)}))
            return 3;
        const QString out = dir.filePath(QStringLiteral("out.plist"));
        // plistutil copies a file already in the asked-for form, so an XML index is timed turning into binary.
        const QString other =
            QString::fromLatin1(form) == QStringLiteral("bin") ? QStringLiteral("xml") : QStringLiteral("bin");
        // The reference includes starting the plistutil process, as well as reading the index and
        // writing the result.
        const double reference = medianMs([&] {
            return plistutil({QStringLiteral("-i"), index, QStringLiteral("-o"), out, QStringLiteral("-f"), other});
        });
        const double list = medianMs([&] { return controller.ringtonesName().has_value(); });
        // The five uploads run one after another with no reset, so each starts from the index the
        // one before it left.
        const double upload = medianMs([&] { return controller.upSong(song, {}); });
        std::printf("%s index, %d entries (%lld bytes): plistutil to %s %.0f ms; list %.0f ms (%.2fx); "
                    "upload %.0f ms (%.2fx)\n",
                    form, kEntries, static_cast<long long>(QFileInfo(index).size()), qPrintable(other), reference, list,
                    list / reference, upload, upload / reference);
        // With a reference of 400 ms, listing and uploading may each take up to 1200 ms. A miss in
        // either form stays in `ok` to the end.
        ok = ok && list > 0 && upload > 0 && list / reference <= kGoal && upload / reference <= kGoal;
    }
    // Speaks for the two forms above only; the crowded upload below can still turn the exit code
    // to 1.
    std::printf(ok ? "within %.0fx of plistutil\n" : "NOT within %.0fx of plistutil\n", kGoal);

    // 10001 taken names are "song" and its 10,000 numbered variants, so a search that tried them
    // one at a time would pass all of them before finding a free one.
    if (!writeFile(index, crowdedIndexXml(50000, 10001)))
        return 3;
    QElapsedTimer timer;
    timer.start();
    QString used;
    // Timed once, not as a median, since a first upload may itself take the free name; `used`
    // shows the name it got.
    const bool crowded = controller.upSong(song, {}, nullptr, &used);
    const double crowdedMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("upload of song into 50,000 entries holding song, song_0 ... song_9999: %.0f ms as %s (goal: under "
                "1000 ms)\n",
                crowdedMs, qPrintable(used));
    ok = ok && crowded && crowdedMs < 1000;
    MobileDevice::setBackend(nullptr);
    return ok ? 0 : 1;
}
