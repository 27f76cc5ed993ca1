#include "ringtones/iphoneController.h"

#include "device/loadiPhone.h"
#include "platform/kit/PropertyList.h"
#include "platform/mobiledevice/MobileDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <ctime>
#include <mutex>

namespace {

const QString kRingtoneFolder = QStringLiteral("/iTunes_Control/Ringtones");
const QString kIndexPath = QStringLiteral("/iTunes_Control/iTunes/Ringtones.plist");
const QString kRingtonesKey = QStringLiteral("Ringtones");
const QString kGuidKey = QStringLiteral("GUID");
const QString kNameKey = QStringLiteral("Name");
const QString kFetchedName = QStringLiteral("Ringtones.plist");
const QString kEditedName = QStringLiteral("1.plist");

QString guidOf(qint64 number)
{
    return QStringLiteral("000000000000%1").arg(number);
}

// A ringtone file name must stay one name inside the ringtone folder.
bool isSafeFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QStringLiteral(".") &&
           name != QStringLiteral("..");
}

bool fitsPathBuffer(const QByteArray& path)
{
    return static_cast<size_t>(path.size()) <= kMaxDevicePathBytes;
}

QVariantMap mapOf(const QVariant& value, bool* ok)
{
    *ok = value.typeId() == QMetaType::QVariantMap;
    return *ok ? value.toMap() : QVariantMap();
}

QString guidOfEntry(const QVariant& entry)
{
    if (entry.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariant guid = entry.toMap().value(kGuidKey);
    return guid.typeId() == QMetaType::QString ? guid.toString() : QString();
}

// Only an entry that holds a GUID text can carry one; an entry without any never matches an empty GUID.
bool carriesGuid(const QVariant& entry, const QString& guid)
{
    if (entry.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariant held = entry.toMap().value(kGuidKey);
    return held.typeId() == QMetaType::QString && held.toString() == guid;
}

QStringList guidsInUse(const QVariantMap& ringtones)
{
    QStringList guids;
    for (const QVariant& entry : ringtones) {
        const QString guid = guidOfEntry(entry);
        if (!guid.isEmpty())
            guids << guid;
    }
    return guids;
}

int timeSeededRandom()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return std::rand();
}

} // namespace

iphoneController::iphoneController() : m_random(timeSeededRandom)
{
}

iphoneController::~iphoneController()
{
    if (user_Data == m_record.get())
        user_Data = nullptr;
    if (!m_workingFolder.isEmpty())
        QDir(m_workingFolder).removeRecursively();
}

void iphoneController::awakeFromNib()
{
    m_record = std::make_unique<userDataIphone>();
    user_Data = m_record.get();
    initDevice(m_record.get());
}

void iphoneController::setRandomSource(RandomSource source)
{
    m_random = source ? std::move(source) : RandomSource(timeSeededRandom);
}

QString iphoneController::randValue(const QStringList& inUse)
{
    QString candidate = guidOf(2000);
    qint64 n = 2001 + m_random() % 10;
    while (isSameValue(inUse, candidate)) {
        n = n + 1 + m_random() % 10;
        candidate = guidOf(n);
    }
    return candidate;
}

bool iphoneController::isSameValue(const QStringList& values, const QString& value)
{
    return values.contains(value, Qt::CaseSensitive);
}

QString iphoneController::workingFolder()
{
    std::lock_guard guard(sessionMutex());
    return ensureWorkingFolder();
}

QString iphoneController::ensureWorkingFolder()
{
    if (!m_workingFolder.isEmpty())
        return m_workingFolder;
    // mkdtemp makes the folder with mode 0700, so no other user can plant or read the working copies.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/brevallo-XXXXXX"));
    if (mkdtemp(pattern.data()) != nullptr)
        m_workingFolder = QFile::decodeName(pattern);
    return m_workingFolder;
}

QString iphoneController::fetchedCopy()
{
    return ensureWorkingFolder() + QLatin1Char('/') + kFetchedName;
}

QString iphoneController::editedCopy()
{
    return ensureWorkingFolder() + QLatin1Char('/') + kEditedName;
}

// The phone's index, copied to the fetched working copy and read; false when any step fails.
bool iphoneController::fetchIndex(QVariantMap* top)
{
    if (ensureWorkingFolder().isEmpty())
        return false;
    const QByteArray index = kIndexPath.toUtf8();
    const QByteArray fetched = QFile::encodeName(fetchedCopy());
    if (n_fileExists(index.constData(), user_Data) != 0 ||
        get_file(user_Data, fetched.constData(), index.constData()) != 0)
        return false;
    const std::optional<QVariant> read = PropertyList::readFile(fetchedCopy());
    bool ok = false;
    if (read)
        *top = mapOf(*read, &ok);
    return ok;
}

// The ringtone dictionary as the only top-level key, written as XML and copied over the phone's index.
bool iphoneController::storeIndex(const QVariantMap& ringtones)
{
    if (!PropertyList::writeXmlFile(QVariantMap{{kRingtonesKey, ringtones}}, editedCopy()))
        return false;
    const QByteArray edited = QFile::encodeName(editedCopy());
    const QByteArray index = kIndexPath.toUtf8();
    return put_file(user_Data, edited.constData(), index.constData()) == 0;
}

bool iphoneController::upSong(const QString& path, const QString&)
{
    const QString name = QFileInfo(path).completeBaseName();
    if (!isSafeFileName(name))
        return false;
    const QByteArray localPath = QFile::encodeName(path);
    const QByteArray devicePath = QStringLiteral("%1/%2.m4r").arg(kRingtoneFolder, name).toUtf8();
    if (!fitsPathBuffer(localPath) || !fitsPathBuffer(devicePath))
        return false;

    std::lock_guard guard(sessionMutex());
    if (user_Data == nullptr || ensureWorkingFolder().isEmpty())
        return false;
    const QByteArray folder = kRingtoneFolder.toUtf8();
    if (dirExists(user_Data, folder.constData()) != 0 && n_mkdir(folder.constData(), user_Data) != 0)
        return false;
    std::optional<QVariantMap> ringtones = ringtonesForUpload();
    bool sent = false;
    if (ringtones) {
        ringtones->insert(name + QStringLiteral(".m4r"),
                          QVariantMap{{kGuidKey, randValue(guidsInUse(*ringtones))}, {kNameKey, name}});
        sent = sendUpload(*ringtones, localPath, devicePath);
    }
    QFile::remove(fetchedCopy());
    QFile::remove(editedCopy());
    return sent;
}

// The phone's ringtone dictionary, or an empty one when the phone has no index yet. An index that is there
// but can't be opened ends the upload: a fresh one in its place would drop every ringtone it lists.
std::optional<QVariantMap> iphoneController::ringtonesForUpload()
{
    QVariantMap top;
    const QByteArray index = kIndexPath.toUtf8();
    if (n_fileExists(index.constData(), user_Data) != 0) {
        if (indexIsPresent())
            return std::nullopt;
        top = QVariantMap{{kRingtonesKey, QVariantMap()}};
        if (!PropertyList::writeXmlFile(top, fetchedCopy()))
            return std::nullopt;
    } else if (!fetchIndex(&top)) {
        return std::nullopt;
    }
    bool ok = false;
    const QVariantMap ringtones = mapOf(top.value(kRingtonesKey), &ok);
    return ok ? std::optional<QVariantMap>(ringtones) : std::nullopt;
}

bool iphoneController::indexIsPresent() const
{
    afc_dictionary* info = nullptr;
    if (user_Data == nullptr || AFCFileInfoOpen(user_Data->afcConnection, kIndexPath.toUtf8().constData(), &info) != 0)
        return false;
    AFCKeyValueClose(info);
    return true;
}

// Under the sync lock, the ringtone file first and then the index that lists it: however the upload is cut
// short, the index never lists a file that isn't on the phone.
bool iphoneController::sendUpload(const QVariantMap& ringtones, const QByteArray& localPath,
                                  const QByteArray& devicePath)
{
    if (!PropertyList::writeXmlFile(QVariantMap{{kRingtonesKey, ringtones}}, editedCopy()))
        return false;
    const QByteArray edited = QFile::encodeName(editedCopy());
    const QByteArray index = kIndexPath.toUtf8();
    startToSync(user_Data);
    const bool sent = put_file(user_Data, localPath.constData(), devicePath.constData()) == 0 &&
                      put_file(user_Data, edited.constData(), index.constData()) == 0;
    endsync(user_Data);
    return sent;
}

std::optional<QVariantMap> iphoneController::ringtonesName()
{
    std::lock_guard guard(sessionMutex());
    const QByteArray folder = kRingtoneFolder.toUtf8();
    if (user_Data == nullptr || dirExists(user_Data, folder.constData()) != 0)
        return std::nullopt;
    QVariantMap top;
    const bool fetched = fetchIndex(&top);
    std::optional<QVariantMap> result;
    bool ok = false;
    if (fetched) {
        const QVariantMap ringtones = mapOf(top.value(kRingtonesKey), &ok);
        if (ok)
            result = ringtones;
    }
    QFile::remove(fetchedCopy());
    return result;
}

bool iphoneController::renameRingtone(const QString& name, const QString& guid)
{
    std::lock_guard guard(sessionMutex());
    QVariantMap top;
    if (user_Data == nullptr || !fetchIndex(&top))
        return false;
    bool ok = false;
    QVariantMap ringtones = mapOf(top.value(kRingtonesKey), &ok);
    for (auto it = ringtones.begin(); it != ringtones.end(); ++it) {
        if (!carriesGuid(it.value(), guid))
            continue;
        QVariantMap entry = it.value().toMap();
        entry.insert(kNameKey, name);
        it.value() = entry;
    }
    return storeIndex(ringtones);
}

bool iphoneController::removeRingtone(const QString& guid)
{
    std::lock_guard guard(sessionMutex());
    const QByteArray folder = kRingtoneFolder.toUtf8();
    if (user_Data == nullptr || dirExists(user_Data, folder.constData()) != 0)
        return false;
    QVariantMap top;
    if (!fetchIndex(&top))
        return false;
    bool ok = false;
    const QVariantMap ringtones = mapOf(top.value(kRingtonesKey), &ok);
    if (!ok)
        return false;
    QVariantMap kept;
    std::optional<QString> removedKey;
    for (auto it = ringtones.begin(); it != ringtones.end(); ++it) {
        if (carriesGuid(it.value(), guid))
            removedKey = it.key();
        else
            kept.insert(it.key(), it.value());
    }
    // The key comes from the phone's index: it must name one file inside the ringtone folder.
    const QByteArray file =
        removedKey ? QStringLiteral("%1/%2").arg(kRingtoneFolder, *removedKey).toUtf8() : QByteArray();
    if (removedKey && (!isSafeFileName(*removedKey) || !fitsPathBuffer(file)))
        return false;
    if (!storeIndex(kept) || !removedKey)
        return false;
    return n_rmdir(file.constData(), user_Data) == 0;
}
