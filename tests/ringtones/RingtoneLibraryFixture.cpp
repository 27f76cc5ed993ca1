#include "tests/ringtones/RingtoneLibraryFixture.h"

#include "device/loadiPhone.h"
#include "platform/kit/NotificationCenter.h"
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
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

QVariantMap entry(const QString& guid, const QString& name)
{
    return QVariantMap{{QStringLiteral("GUID"), guid}, {QStringLiteral("Name"), name}};
}

QVariantMap indexOf(const QVariantMap& ringtones)
{
    return QVariantMap{{QStringLiteral("Ringtones"), ringtones}};
}

RingtoneLibrary::RingtoneLibrary(std::unique_ptr<TestPhone> phone)
    : m_controller(std::make_unique<iphoneController>()), m_phone(std::move(phone))
{
    Sleep::setSleeper([](double) {});
    NotificationCenter::defaultCenter().addObserver(this, DeviceMountNotification, nullptr,
                                                    [this](const Notification&) { ++mounts; });
    m_controller->setRandomSource([this] {
        std::lock_guard guard(m_randomMutex);
        if (m_random.empty())
            return 0;
        const int next = m_random.front();
        m_random.pop_front();
        return next;
    });
    // A phone's file area always holds the folder of its index.
    QDir().mkpath(m_phone->localPath(QStringLiteral("/iTunes_Control/iTunes")));
    m_controller->awakeFromNib();
    m_phone->plugIn();
    m_ready = pumpUntil([this] { return mounts == 1; });
}

RingtoneLibrary::~RingtoneLibrary()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    m_phone.reset(); // the subscription goes before the record it names
    m_controller.reset();
    Sleep::setSleeper({});
}

void RingtoneLibrary::queueRandom(std::initializer_list<int> numbers)
{
    std::lock_guard guard(m_randomMutex);
    m_random.insert(m_random.end(), numbers);
}

bool RingtoneLibrary::writeIndex(const QVariant& top, bool binary)
{
    const QByteArray xml = PropertyList::toXml(top);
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
    const QString path = m_local.filePath(fileName);
    writeFile(path, bytes);
    return path;
}
