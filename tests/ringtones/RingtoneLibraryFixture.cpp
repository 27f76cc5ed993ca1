/*
 * Runs an iphoneController against a TestPhone whose files lie on this computer, so a test can
 * seed the ringtone index and folder, act through the controller and look at the result. The index
 * and file helpers go straight to the phone's local paths, past the controller. Construction sets
 * up the sleeper, mount counter and random source before the phone is plugged in.
 */
#include "tests/ringtones/RingtoneLibraryFixture.h"

#include "device/PhoneSession.h"
#include "platform/kit/PropertyList.h"
#include "platform/kit/Sleep.h"
#include "tests/support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kIndex = QStringLiteral("/iTunes_Control/iTunes/Ringtones.plist");
const QString kFolder = QStringLiteral("/iTunes_Control/Ringtones");

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as failure, and Truncate drops what a longer earlier file held.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

QVariantMap entry(const QString& guid, const QString& name)
{
    return QVariantMap{{QStringLiteral("GUID"), guid}, {QStringLiteral("Name"), name}};
}

QVariantMap madeEntry(const QString& guid, const QString& name, qint64 pid)
{
    QVariantMap made = entry(guid, name);
    made.insert(QStringLiteral("PID"), pid);
    made.insert(QStringLiteral("Protected Content"), false);
    return made;
}

QVariantMap indexOf(const QVariantMap& ringtones)
{
    return QVariantMap{{QStringLiteral("Ringtones"), ringtones}};
}

RingtoneLibrary::RingtoneLibrary(std::unique_ptr<TestPhone> phone)
    : m_controller(std::make_unique<iphoneController>(m_session)), m_phone(std::move(phone))
{
    // Waits made through Sleep take no real time. The sleeper is static and outlives this object,
    // so the destructor replaces it.
    Sleep::setSleeper([](double) {});
    QObject::connect(&m_session, &PhoneSession::deviceMounted, [this] { ++mounts; });
    // The mutex covers both the queue and the counter, since the controller may draw numbers on
    // another thread than the one calling queueRandom.
    m_controller->setRandomSource([this]() -> quint64 {
        std::lock_guard guard(m_randomMutex);
        if (m_random.empty()) {
            // splitmix64 of a counter: distinct, and the same in every run
            quint64 z = (m_counter += 0x9E3779B97F4A7C15ULL);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            return z ^ (z >> 31);
        }
        const quint64 next = m_random.front();
        m_random.pop_front();
        return next;
    });
    m_controller->awakeFromNib();
    m_phone->plugIn();
    // Exactly one mount makes the fixture ready; the counter is connected before plugIn so that
    // mount can't be missed.
    m_ready = pumpUntil([this] { return mounts == 1; });
}

RingtoneLibrary::~RingtoneLibrary()
{
    m_controller.reset(); // and its subscription with it, before the phone
    m_phone.reset();
    Sleep::setSleeper({});
}

void RingtoneLibrary::queueRandom(std::initializer_list<quint64> numbers)
{
    std::lock_guard guard(m_randomMutex);
    m_random.insert(m_random.end(), numbers);
}

bool RingtoneLibrary::writeIndex(const QVariant& top, bool binary)
{
    const QByteArray xml = PropertyList::toXml(top);
    // Binary goes through the same XML, so both forms hold the same values.
    return writeIndexBytes(binary ? fixtures::binaryPlist(xml) : xml);
}

bool RingtoneLibrary::writeIndexBytes(const QByteArray& bytes)
{
    return writeFile(m_phone->localPath(kIndex), bytes);
}

std::optional<QVariant> RingtoneLibrary::readIndex() const
{
    return PropertyList::readFile(m_phone->localPath(kIndex));
}

QVariantMap RingtoneLibrary::ringtonesOnPhone() const
{
    const std::optional<QVariant> top = readIndex();
    // An index that can't be read and one without ringtones both give an empty map; readIndex
    // tells them apart.
    return top ? top->toMap().value(QStringLiteral("Ringtones")).toMap() : QVariantMap();
}

bool RingtoneLibrary::putRingtoneFile(const QString& fileName, const QByteArray& bytes)
{
    return writeFile(ringtoneFile(fileName), bytes);
}

QString RingtoneLibrary::ringtoneFile(const QString& fileName) const
{
    return m_phone->localPath(kFolder + QLatin1Char('/') + fileName);
}

bool RingtoneLibrary::hasRingtoneFolder() const
{
    return QFileInfo(m_phone->localPath(kFolder)).isDir();
}

QString RingtoneLibrary::makeLocal(const QString& fileName, const QByteArray& bytes)
{
    // The file lives in the fixture's temporary folder, so the path is good only as long as the
    // fixture.
    const QString path = m_local.filePath(fileName);
    writeFile(path, bytes);
    return path;
}
