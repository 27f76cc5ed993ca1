/*
 * Checks the German and French texts at three levels: the .ts catalogues in the source tree, the
 * translators the program loads, and the output of the program run as a process. One test lets
 * lupdate refresh a copy of each catalogue, so texts new in the sources show up without a
 * translation; another compares the committed catalogue with what QCoreApplication::translate
 * answers. Both get their messages from readCatalogue, which leaves the inside of a message to
 * readMessage. The help pages are compared with the English one by counting tags.
 */
#include "app/workflow/Translations.h"
#include "app/window/HelpPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A language added here also needs a catalogue and a help page, and the tests below take it to
// have two plural forms.
const char* const Languages[] = {"de", "fr"};

// One message of a .ts file as lupdate writes it.
struct Message {
    QString context;
    QString source;
    bool plural = false;
    QString state;           // the translation's type: "unfinished", "vanished", "obsolete" or empty
    QStringList translation; // one text, or one per plural form
};

// The path lies in the source tree, so this is the committed file and must only be read.
QString catalogue(const char* language)
{
    return QStringLiteral(BREVALLO_SOURCE_DIR "/resources/translations/brevallo_%1.ts").arg(language);
}

// At a <message>: its source and its translation, to the message's end.
Message readMessage(QXmlStreamReader& xml, const QString& context)
{
    // The attributes belong to the current token, so numerus has to be read before the reader
    // moves on to the children.
    Message m{context, {}, xml.attributes().value(QLatin1String("numerus")) == u"yes", {}, {}};
    // Stops at the message's end tag. Each branch has to consume its child up to that child's end
    // tag, or the loop would lose its place.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"source") {
            m.source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            // The type comes first, because reading the text moves the reader to the end tag,
            // which has no attributes.
            m.state = xml.attributes().value(QLatin1String("type")).toString();
            if (!m.plural)
                m.translation << xml.readElementText();
            // A plural translation holds one child element per form instead of text of its own;
            // the loop ends at the translation's end tag.
            while (m.plural && xml.readNextStartElement())
                m.translation << xml.readElementText();
        } else {
            xml.skipCurrentElement();
        }
    }
    return m;
}

// A file that can't be opened records a failure and gives an empty list; the callers check the
// list's size, so their loops can't pass by having nothing to do.
std::vector<Message> readCatalogue(const QString& path)
{
    std::vector<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "can't read " << path.toStdString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A context's name stands before its messages, so the last name read holds for those that
        // follow.
        if (xml.name() == u"name")
            context = xml.readElementText();
        else if (xml.name() == u"message")
            messages.push_back(readMessage(xml, context));
    }
    // An XML error also ends the loop above, and without this check a catalogue cut short would
    // pass for a whole one.
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

// The places a text's values go (%1, %2, %n; %L1 is %1 in the reader's digits).
QSet<QString> placeholders(const QString& text)
{
    // The L stays outside the captured group, so %L1 and %1 both give "1", while %n gives "n".
    static const QRegularExpression place(QStringLiteral("%L?(\\d+|n)"));
    // In a set neither order nor repetition counts: a translation may turn "%1 of %2" around, but
    // not drop either.
    QSet<QString> found;
    for (const QRegularExpressionMatch& match : place.globalMatch(text))
        found.insert(match.captured(1));
    return found;
}

// The committed catalogue brought up to date with today's sources, as `update_translations` would: a text
// added without running lupdate shows up here as unfinished.
std::vector<Message> currentCatalogue(const char* language, const QTemporaryDir& dir)
{
    const QString updated = dir.filePath(QStringLiteral("brevallo_%1.ts").arg(language));
    // QFile::copy doesn't overwrite, so a copy left in the folder would make it fail.
    QFile::remove(updated);
    if (!QFile::copy(catalogue(language), updated)) {
        ADD_FAILURE() << "no catalogue " << catalogue(language).toStdString();
        return {};
    }
    // The copy takes over the permissions of the original; from a read-only source tree lupdate
    // couldn't write to it.
    QFile::setPermissions(updated, QFile::ReadOwner | QFile::WriteOwner);
    const QDir root(QStringLiteral(BREVALLO_SOURCE_DIR));
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // Texts gone from the sources are dropped by -no-obsolete, so they don't turn up as vanished
    // or obsolete. The -ts argument names the copy, which keeps the committed catalogue unchanged.
    lupdate.start(QStringLiteral(BREVALLO_LUPDATE),
                  {"-no-obsolete", "-locations", "none", "-extensions", "cpp,h", root.filePath("app"),
                   root.filePath("ui"), root.filePath("platform/kit/Panels.cpp"), "-ts", updated});
    // waitForFinished is also false when lupdate couldn't be started, not just after the two
    // minutes.
    if (!lupdate.waitForFinished(120000) || lupdate.exitCode() != 0) {
        ADD_FAILURE() << "lupdate failed: " << lupdate.readAll().toStdString();
        return {};
    }
    return readCatalogue(updated);
}

std::string where(const Message& m)
{
    return (m.context + u' ' + m.source).toStdString();
}

TEST(Translations, EveryTextOfTheProgramHasAFinishedTranslationWithItsValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* language : Languages) {
        SCOPED_TRACE(language);
        const std::vector<Message> messages = currentCatalogue(language, dir);
        // With an empty or nearly empty list the checks below would pass without having looked at
        // much.
        EXPECT_GT(messages.size(), 100u) << "the sources' texts were not found";
        for (const Message& m : messages) {
            EXPECT_TRUE(m.state.isEmpty()) << where(m) << " is " << m.state.toStdString();
            ASSERT_EQ(m.translation.size(), m.plural ? 2 : 1) << where(m);
            for (const QString& text : m.translation) {
                EXPECT_FALSE(text.trimmed().isEmpty()) << where(m) << " has no translation";
                // A lost %2 prints a value nowhere; an extra one prints "%2" itself.
                EXPECT_EQ(placeholders(text), placeholders(m.source)) << where(m) << " -> " << text.toStdString();
            }
        }
    }
}

TEST(Translations, TheProgramCarriesEachCatalogueAndAnswersEveryTextFromIt)
{
    for (const char* language : Languages) {
        SCOPED_TRACE(language);
        // The vector owns the translators, as installTranslator doesn't take them over. They die
        // at the end of each round, and a QTranslator's destructor takes it out of the
        // application, so German can't answer for French.
        std::vector<std::unique_ptr<QTranslator>> translators = Translations::load(QLocale(language));
        for (const std::unique_ptr<QTranslator>& translator : translators)
            QCoreApplication::installTranslator(translator.get());
        const std::vector<Message> messages = readCatalogue(catalogue(language));
        ASSERT_FALSE(messages.empty());
        for (const Message& m : messages) {
            const QByteArray context = m.context.toUtf8();
            const QByteArray source = m.source.toUtf8();
            if (!m.plural) {
                EXPECT_EQ(QCoreApplication::translate(context, source), m.translation.value(0)) << where(m);
                continue;
            }
            // One and many, in both languages the first form and the second.
            EXPECT_EQ(QCoreApplication::translate(context, source, nullptr, 1),
                      QString(m.translation.value(0)).replace(QLatin1String("%n"), QLatin1String("1")))
                << where(m);
            // translate puts the number in for %n itself, so the expected text gets the same
            // replacement: "%n" becomes "40".
            EXPECT_EQ(QCoreApplication::translate(context, source, nullptr, 40),
                      QString(m.translation.value(1)).replace(QLatin1String("%n"), QLatin1String("40")))
                << where(m);
        }
    }
}

// The whole program, as a user's shell starts it: the language comes from the environment, and what
// scripts read stays as it is.
TEST(Translations, TheCommandLineSpeaksTheLanguageTheEnvironmentNames)
{
    struct Case {
        const char* variable;
        const char* value;
        QString refusal;
        QString retry;
    };
    const Case cases[] = {
        {"LANG", "C", "brevallo: The clip must end after it starts (5-2).", "Try brevallo --help."},
        {"LANG", "de_DE.UTF-8", "brevallo: Der Ausschnitt muss nach seinem Anfang enden (5-2).",
         "Siehe brevallo --help."},
        {"LC_ALL", "fr_FR.UTF-8",
         QString::fromUtf8("brevallo: L\u2019extrait doit finir apr\u00e8s son d\u00e9but (5-2)."),
         "Essayez brevallo --help."},
        {"LANGUAGE", "fr", QString::fromUtf8("brevallo: L\u2019extrait doit finir apr\u00e8s son d\u00e9but (5-2)."),
         "Essayez brevallo --help."},
    };
    // Serves as home and configuration folder, which keeps the settings of whoever runs the tests
    // out of the result.
    QTemporaryDir home;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Any of these left over from the calling shell could outrank the row's variable, as
        // LC_ALL does LANG.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(name);
        env.insert(c.variable, c.value);
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path());
        // Without a display the refusal has to come from the command line alone, with no window
        // system to connect to.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        QProcess brevallo;
        brevallo.setProcessEnvironment(env);
        // The clip 5-2 ends before it starts. The song.mp3 is never created, yet the refusal
        // expected is the one about the clip.
        brevallo.start(BREVALLO_PROGRAM, {"--cut", "5-2", home.filePath("song.mp3")});
        ASSERT_TRUE(brevallo.waitForFinished(30000));
        EXPECT_EQ(brevallo.exitCode(), 2);
        // The final line break leaves no empty entry, so exactly two lines must remain; a stray
        // warning on stderr fails the case.
        const QStringList lines = QString::fromUtf8(brevallo.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
        EXPECT_EQ(lines[0], c.refusal);
        EXPECT_EQ(lines[1], c.retry);
    }
}

} // namespace

namespace {

// Gives an empty string when the page can't be read, which the caller has to check before
// comparing shapes.
QString helpText(const QString& fileName)
{
    QFile file(QStringLiteral(BREVALLO_SOURCE_DIR "/resources/help/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// What a page that falls behind the English one would lack: its headings, steps, entries and key rows.
std::vector<qsizetype> helpShape(const QString& page)
{
    // The counts keep the order of the patterns, and these overlap: a "<dt><kbd>" also counts as a
    // "<dt>" and as a "<kbd>". The heading pattern wants a digit, so <head> and <html> don't
    // match.
    std::vector<qsizetype> shape;
    for (const char* pattern : {"<h[1-6][ >]", "<li>", "<dt>", "<dt><kbd>", "<kbd>"})
        shape.push_back(page.count(QRegularExpression(QLatin1String(pattern))));
    return shape;
}

} // namespace

TEST(Translations, TheHelpOpensInTheUsersLanguageAndKeepsUpWithTheEnglishPage)
{
    // The territory makes no difference, as fr_CA and de_AT show, and a language without a page of
    // its own gets the English one.
    const struct {
        const char* locale;
        const char* page;
    } cases[] = {{"de_DE", "brevallo.de.html"}, {"fr_FR", "brevallo.fr.html"}, {"fr_CA", "brevallo.fr.html"},
                 {"de_AT", "brevallo.de.html"}, {"en_US", "brevallo.html"},    {"ja_JP", "brevallo.html"}};
    for (const auto& c : cases)
        EXPECT_EQ(HelpPage::fileName(QLocale(QString::fromLatin1(c.locale))).toStdString(), c.page) << c.locale;

    const QString english = helpText(QStringLiteral("brevallo.html"));
    ASSERT_FALSE(english.isEmpty());
    const std::vector<qsizetype> shape = helpShape(english);
    // Index 3 is the count of "<dt><kbd>". Were it zero, pages without a key table would match one
    // another.
    ASSERT_GT(shape[3], 5) << "the English page has its table of keys";
    for (const char* language : Languages) {
        const QString fileName = HelpPage::fileName(QLocale(QString::fromLatin1(language)));
        const QString page = helpText(fileName);
        ASSERT_FALSE(page.isEmpty()) << fileName.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("<html lang=\"%1\">").arg(language))) << language;
        // Compared count by count, so an extra heading can't make up for a missing step.
        EXPECT_EQ(helpShape(page), shape) << language;
    }
}
