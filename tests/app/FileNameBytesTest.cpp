#include "app/workflow/FileNameBytes.h"
#include "app/window/FileDrop.h"
#include "app/workflow/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Written and read by the bytes of its name, as Qt can't name it.
bool writeRaw(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A drop from a file manager: the address's bytes percent-encoded, UTF-8 or not.
QString dropped(const QByteArray& path, FileNameBytes& names)
{
    QMimeData data;
    data.setData("text/uri-list", "file://" + path.toPercentEncoding("/") + "\r\n");
    return FileDrop::fileIn(&data, names);
}

// Removes what Qt can't name, so the temporary folder can go.
void removeRaw(const QByteArray& path)
{
    struct stat info {
    };
    if (::lstat(path.constData(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode)) {
        std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(path.constData()), closedir);
        QList<QByteArray> names;
        while (const dirent* entry = directory ? readdir(directory.get()) : nullptr) {
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names << path + '/' + entry->d_name;
        }
        for (const QByteArray& name : names)
            removeRaw(name);
        ::rmdir(path.constData());
        return;
    }
    ::unlink(path.constData());
}

pid_t endedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace

// A name the system holds in bytes that aren't UTF-8 reaches its own file whichever way it comes: an argument, a
// drop, or a file dialog (which has already read the bytes as U+FFFD); a folder likewise.
TEST(FileNameBytes, NamesThatArentUtf8ReachTheirFileFromArgumentsDropsAndDialogs)
{
    QTemporaryDir dir;
    FileNameBytes names;
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray folder = base + "/m\xfasica";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QByteArray file = folder + "/caf\xe9 #1.wav";
    ASSERT_TRUE(writeRaw(file, "first"));
    struct Case {
        const char* how;
        QByteArray bytes;
        std::function<QString(const QByteArray&)> reach;
    };
    const Case cases[] = {
        {"an argument", file, [&](const QByteArray& bytes) { return names.usable(bytes); }},
        {"a drop", file, [&](const QByteArray& bytes) { return dropped(bytes, names); }},
        {"the open dialog", file, [&](const QByteArray& bytes) { return names.recovered(QFile::decodeName(bytes)); }},
        {"a folder from the folder dialog", folder,
         [&](const QByteArray& bytes) { return names.recovered(QFile::decodeName(bytes)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const QString path = c.reach(c.bytes);
        EXPECT_EQ(names.bytes(path), c.bytes);
        EXPECT_EQ(names.shown(path), dir.path() + (c.bytes == file ? "/m\\xfasica/caf\\xe9 #1.wav" : "/m\\xfasica"));
        if (c.bytes == file) {
            EXPECT_EQ(readAll(path), "first");
            continue;
        }
        // A file made in the folder lands in the real one, and shows under the folder's own name.
        ASSERT_TRUE(QFileInfo(path).isDir());
        ASSERT_TRUE(QFile(path + "/made.m4a").open(QIODevice::WriteOnly));
        EXPECT_EQ(::access((folder + "/made.m4a").constData(), F_OK), 0);
        EXPECT_EQ(names.bytes(path + "/made.m4a"), folder + "/made.m4a");
        EXPECT_EQ(names.shown(path + "/made.m4a"), dir.path() + "/m\\xfasica/made.m4a");
    }
    // Two names that read alike once their bytes are lost: the dialog's choice can't be told, so nothing opens.
    ASSERT_TRUE(writeRaw(base + "/caf\xe8 #1.wav", "other"));
    ASSERT_TRUE(writeRaw(base + "/caf\xe9 #1.wav", "mine"));
    const QString lossy = QFile::decodeName(base + "/caf\xe9 #1.wav");
    EXPECT_EQ(names.recovered(lossy), lossy);
    EXPECT_FALSE(QFileInfo::exists(names.recovered(lossy)));
    // Ordinary names pass as they are.
    EXPECT_EQ(names.recovered(dir.path() + "/plain.wav"), dir.path() + "/plain.wav");
    EXPECT_EQ(dropped(QFile::encodeName(dir.path() + "/été.wav"), names), QString());
    ASSERT_TRUE(writeRaw(QFile::encodeName(dir.path() + "/été.wav"), "utf-8"));
    EXPECT_EQ(dropped(QFile::encodeName(dir.path() + "/été.wav"), names), dir.path() + "/été.wav");
    removeRaw(base);
}

// A killed run can't remove its link folder: the next run does, and leaves what the links point to alone.
TEST(FileNameBytes, LinkFoldersOfEndedRunsGoAndNothingTheyPointTo)
{
    QTemporaryDir target;
    ASSERT_TRUE(QFile(target.filePath("keep.wav")).open(QIODevice::WriteOnly));
    const QString temp = QDir::tempPath();
    const QString ended = QString("%1/brevallo-names-%2-AbC123").arg(temp).arg(endedProcess());
    const QString running = QString("%1/brevallo-names-%2-DeF456").arg(temp).arg(getppid());
    const QString notOurs = temp + "/brevallo-names-mine";
    for (const QString& folder : {ended, running, notOurs}) {
        ASSERT_TRUE(QDir().mkpath(folder + "/0"));
        ASSERT_TRUE(QFile::link(target.path(), folder + "/0/linked"));
    }
    FileNameBytes::sweepStale();
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_TRUE(QFileInfo::exists(notOurs));
    EXPECT_TRUE(QFileInfo::exists(target.filePath("keep.wav")));
    QDir(running).removeRecursively();
    QDir(notOurs).removeRecursively();
}

// The links go with the run, so the output folder is remembered by its bytes, for the next run to link again.
TEST(FileNameBytes, AnOutputFolderWhoseNameIsntUtf8IsRememberedByItsBytes)
{
    QTemporaryDir dir;
    FileNameBytes names;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/T\xf6ne";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const QString file = dir.filePath("brevallo.conf");
    {
        Settings settings(file);
        const QString chosen = names.recovered(QFile::decodeName(folder));
        ASSERT_TRUE(settings.setOutputFolder(chosen, nullptr, names.bytes(chosen)));
    }
    EXPECT_EQ(Settings(file).outputFolderBytes(), folder);
    FileNameBytes nextRun;
    const QString again = nextRun.usable(Settings(file).outputFolderBytes());
    EXPECT_TRUE(QFileInfo(again).isDir());
    EXPECT_EQ(nextRun.bytes(again), folder);
    Settings plain(file);
    ASSERT_TRUE(plain.setOutputFolder(dir.path(), nullptr, QFile::encodeName(dir.path())));
    EXPECT_EQ(Settings(file).outputFolderBytes(), QByteArray()) << "a UTF-8 folder chosen later wins";
    EXPECT_EQ(Settings(file).outputFolder(), dir.path());
    removeRaw(folder);
}
