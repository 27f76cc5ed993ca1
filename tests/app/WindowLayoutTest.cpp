/*
 * Builds the real main window at two font scales and in three languages, and fails when a visible
 * control leaves the panel, overlaps another or cuts its text. The fixture changes the
 * application's font and translators before it creates the window, and undoes both after the
 * window is gone. The first test takes one window through a list of states that build on one
 * another, resizes it in each, and lets expectLaidOut collect the controls and measure them with
 * the free functions. The second test looks only at how the detail room takes up added height and
 * width.
 */
#include "app/window/MainInterface.h"
#include "app/window/MainWindowController.h"
#include "app/window/PhoneStatusLine.h"
#include "app/window/PreviewSession.h"
#include "app/workflow/PhoneStateText.h"
#include "app/workflow/PhoneWorker.h"
#include "app/workflow/Translations.h"
#include "device/PhoneSession.h"
#include "device/PhoneStatus.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/Fixtures.h"
#include "ui/skin/Progress.h"
#include "ui/slider/EditClipSlider.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionFrame>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The static is filled on the first call, so the tones are made once and serve every language and
// font scale.
const SharedMedia& media()
{
    static const SharedMedia shared([](const SharedMedia& m) {
        fixtures::makeTone(m.path("minute.wav"), 60.0, 8000, 1);
        // Long enough that its job still runs while the window is looked at.
        fixtures::makeTone(m.path("long.wav"), 900.0, 8000, 1);
    });
    return shared;
}

// A long name, as phones are often called, so the phone's line needs its two lines' room.
const QString PhoneName = QStringLiteral("Alexandra\u2019s iPhone 15 Pro Max");

// qobject_cast also matches subclasses, so the skin's own buttons and labels count through their
// Qt base. A widget of a class not listed here is skipped by the layout checks; a new kind of
// control has to be added to be covered.
bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QMenuBar*>(w) ||
           qobject_cast<const Slider*>(w) || qobject_cast<const Progress*>(w);
}

// Visible controls of the window, not the parts inside another control (a combo box's own line, say).
std::vector<QWidget*> controls(QWidget& window)
{
    std::vector<QWidget*> found;
    // findChildren goes through all depths, so controls nested in panes are found too. isVisibleTo
    // asks whether a widget would show along with the window, which leaves out those hidden by a
    // state.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!isControl(w) || !w->isVisibleTo(&window))
            continue;
        bool inner = false;
        // The walk starts at the parent and stops before the window. An inner part lies over its
        // owner by design, so it would be reported as an overlap if it were kept.
        for (QWidget* up = w->parentWidget(); up != nullptr && up != &window; up = up->parentWidget())
            inner = inner || isControl(up);
        if (!inner)
            found.push_back(w);
    }
    return found;
}

// mapTo needs the window to be an ancestor of the widget, which holds for anything controls()
// returns. With one coordinate system for all, the rectangles can be compared with each other and
// with the panel.
QRect inWindow(const QWidget* w, const QWidget& window)
{
    return QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
}

// Used only in failure messages. A kind without a branch here, such as a combo box, is named by
// its class with empty quotes.
QString name(const QWidget* w)
{
    QString text;
    if (const auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (const auto* e = qobject_cast<const QLineEdit*>(w))
        text = e->text();
    return QString("%1 \"%2\"").arg(w->metaObject()->className(), text.left(40));
}

// The room a line edit leaves its text, as it paints it.
int lineEditRoom(const QLineEdit& edit)
{
    // QLineEdit's initStyleOption is protected, so the option is filled by hand with what the
    // style needs to find the contents rectangle.
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins margins = edit.textMargins();
    constexpr int InnerMargin = 2; // QLineEdit's own, each side
    // With contents 100 wide and no text margins, 96 remain for the text.
    return contents.width() - margins.left() - margins.right() - 2 * InnerMargin;
}

// Empty when the control shows all of its text; otherwise what is cut.
QString textProblem(const QWidget* w)
{
    const QFontMetrics metrics(w->font());
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        // An empty label has nothing to cut, and one that shows a pixmap has no text to measure.
        if (l->text().isEmpty() || !l->pixmap().isNull())
            return {};
        const QRect room = l->contentsRect();
        const int flags = static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        // The height given is practically unlimited, so only the width forces line breaks and the
        // result tells the height the text really takes. A label without word wrap stays on its
        // lines, so too long a text shows up in the width instead.
        const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 100000), flags, l->text());
        // The label's own size hint rounds a scaled font's height down by up to a point; nothing shows cut.
        constexpr int HeightRounding = 1;
        if (needed.width() > room.width() || needed.height() > room.height() + HeightRounding)
            return QString("needs %1x%2, has %3x%4")
                .arg(needed.width())
                .arg(needed.height())
                .arg(room.width())
                .arg(room.height());
        return {};
    }
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        // A path scrolls in its field; a time must show whole.
        if (e->isReadOnly() || e->text().contains(u'/'))
            return {};
        // The field has a single line, so only the width is compared.
        const int needed = metrics.horizontalAdvance(e->text());
        return needed > lineEditRoom(*e) ? QString("needs %1, has %2").arg(needed).arg(lineEditRoom(*e)) : QString();
    }
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QMenuBar*>(w)) {
        // The size hint holds the text plus the style's padding, so this is stricter than
        // measuring the text alone.
        const QSize needed = w->sizeHint();
        if (needed.width() > w->width() || needed.height() > w->height())
            return QString("needs %1x%2, has %3x%4")
                .arg(needed.width())
                .arg(needed.height())
                .arg(w->width())
                .arg(w->height());
    }
    // A slider or progress bar ends up here: it is held to the placement checks but not to a text
    // check.
    return {};
}

// Each language's texts must fit as the English ones do: a font scale and a language.
class WindowLayout : public ::testing::TestWithParam<std::tuple<double, const char*>>
{
public:
    // The order matters: the font and translators must be in place before the window is built,
    // because widgets take up the application's font and tr() looks a text up at the moment it is
    // called.
    WindowLayout() : m_savedFont(QApplication::font())
    {
        QFont font = m_savedFont;
        font.setPointSizeF(font.pointSizeF() * std::get<0>(GetParam()));
        QApplication::setFont(font);
        m_translators = Translations::load(QLocale(std::get<1>(GetParam())));
        // installTranslator takes no ownership, so m_translators has to keep the objects alive as
        // long as the window may ask for texts.
        for (const std::unique_ptr<QTranslator>& translator : m_translators)
            QCoreApplication::installTranslator(translator.get());
        ui = std::make_unique<MainInterface>();
    }
    ~WindowLayout() override
    {
        // A preview or job must be over before the window is destroyed. Events are then handled
        // until the controller itself says that it no longer converts.
        ui->controller().preview().stop();
        if (ui->controller().isConverting())
            ui->controller().conversionJob().stopAndWait();
        processEventsUntil([&] { return !ui->controller().isConverting(); });
        ui.reset();
        // A QTranslator removes itself from the application when it is destroyed, so the next case
        // starts without this language.
        m_translators.clear();
        QApplication::setFont(m_savedFont);
    }

    MainWindowController& c() { return ui->controller(); }

    void publish(PhoneState state)
    {
        // Every text starts with an empty string, so for NoPhone the wait is satisfied at once; in
        // the other states the line has to begin with the phone's name.
        c().phoneWorker().status().publish(state, PhoneName);
        processEventsUntil([&] {
            return ui->phoneStatusLine()->text().startsWith(state == PhoneState::NoPhone ? QString() : PhoneName);
        });
    }

    // Every visible control inside the panel, none over another, each showing all of its text.
    void expectLaidOut(const char* state)
    {
        QWidget& window = *ui->mainWindow();
        // A changed text only marks the layout as stale. Activating it and then handling events
        // brings the geometry up to date before anything is measured.
        if (window.layout() != nullptr)
            window.layout()->activate();
        QApplication::processEvents();
        SCOPED_TRACE(QString("%1 at %2x%3").arg(state).arg(window.width()).arg(window.height()).toStdString());
        const std::vector<QWidget*> shown = controls(window);
        // The skin's shadow lies outside its panel.
        const QRect panel = window.rect().adjusted(10, 8, -10, -12);
        // In a window of 400x300 the panel begins at (10, 8) and measures 380x280.
        for (size_t i = 0; i < shown.size(); ++i) {
            const QRect a = inWindow(shown[i], window);
            EXPECT_TRUE(panel.contains(a)) << name(shown[i]).toStdString() << " lies outside the panel";
            const QString problem = textProblem(shown[i]);
            EXPECT_TRUE(problem.isEmpty()) << name(shown[i]).toStdString() << ": " << problem.toStdString();
            // Overlap is mutual, so each control is compared only with those after it: three
            // controls give the pairs 0-1, 0-2 and 1-2. Rectangles that merely touch don't
            // intersect.
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(a.intersects(inWindow(shown[j], window)))
                    << name(shown[i]).toStdString() << " overlaps " << name(shown[j]).toStdString();
        }
    }

    // Declared before env, so by member order alone it would be destroyed after env. The
    // destructor resets it by hand while env still exists.
    std::unique_ptr<MainInterface> ui;
    AppTestEnvironment env;

private:
    QFont m_savedFont;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

TEST_P(WindowLayout, NoControlOverlapsAnotherOrCutsItsTextInAnyState)
{
    struct State {
        const char* name;
        std::function<void(WindowLayout&)> enter;
    };
    // One window goes through these in order, and each state keeps what earlier ones left: the
    // file stays open while the phone's line changes. The job comes last because it goes on
    // running until the destructor stops it.
    const State states[] = {
        {"no file", [](WindowLayout&) {}},
        {"file open", [](WindowLayout& t) { ASSERT_TRUE(t.c().openFile(media().path("minute.wav"))); }},
        {"no phone", [](WindowLayout& t) { t.publish(PhoneState::NoPhone); }},
        {"tap Trust", [](WindowLayout& t) { t.publish(PhoneState::NeedsTrust); }},
        {"pairing pending",
         [](WindowLayout& t) {
             t.publish(PhoneState::PairingPending);
             // The line as a press of Trust leaves it while the phone waits for the tap.
             t.ui->phoneStatusLine()->setText(
                 PhoneStateText::text(PhoneState::PairingPending, PhoneName, PairingAnswer::Pending));
         }},
        // Each answer's line, in the longest words a language gives it.
        {"trust declined",
         [](WindowLayout& t) {
             // Only the label is written here and in the next two states; no status is published
             // for them.
             t.ui->phoneStatusLine()->setText(
                 PhoneStateText::text(PhoneState::PairingDeclined, PhoneName, PairingAnswer::Declined));
         }},
        {"passcode first",
         [](WindowLayout& t) {
             t.ui->phoneStatusLine()->setText(
                 PhoneStateText::text(PhoneState::Locked, PhoneName, PairingAnswer::PasscodeLocked));
         }},
        {"no answer",
         [](WindowLayout& t) {
             t.ui->phoneStatusLine()->setText(
                 PhoneStateText::text(PhoneState::NeedsTrust, PhoneName, PairingAnswer::Failed));
         }},
        {"phone library missing", [](WindowLayout& t) { t.publish(PhoneState::LibraryMissing); }},
        {"ready",
         [](WindowLayout& t) {
             t.publish(PhoneState::Ready);
             emit t.c().phoneWorker().deviceMounted();
         }},
        {"job running",
         [](WindowLayout& t) {
             // An ASSERT inside these lambdas leaves only the lambda: the failure is recorded, and
             // the loop still goes on to measure the layout.
             ASSERT_TRUE(t.c().openFile(media().path("long.wav")));
             t.c().clickBox().setChecked(false);
             t.c().outPutPathTextField().setText(t.env.configFolder());
             t.c().Rip(nullptr);
             ASSERT_TRUE(t.c().isConverting());
         }},
    };
    // The language is really in: the window's words are not the English ones.
    const bool english = std::string(std::get<1>(GetParam())) == "en";
    // Both sides must agree: for "en" the text has to be "Play", for "de" and "fr" it has to
    // differ.
    EXPECT_EQ(c().playButton().text() == QLatin1String("Play"), english) << c().playButton().text().toStdString();
    QWidget& window = *ui->mainWindow();
    window.show();
    // Read once, before the first state. Qt doesn't resize a window below its minimum, so a state
    // that needs more room than this makes the wait for the size fail.
    const QSize minimum = window.minimumSize();
    EXPECT_GE(minimum.width(), MainInterface::MinimumWidth);
    EXPECT_GE(minimum.height(), MainInterface::MinimumHeight);
    for (const State& state : states) {
        state.enter(*this);
        for (const double scale : {1.0, 1.5}) {
            window.resize(minimum * scale);
            // The window system may apply a new size later than the call, so the layout is
            // measured only after the size has arrived or two seconds have passed.
            EXPECT_TRUE(processEventsUntil([&] { return window.size() == minimum * scale; }, 2000))
                << state.name << ": " << window.width() << "x" << window.height() << ", the smallest now "
                << window.minimumWidth() << "x" << window.minimumHeight();
            expectLaidOut(state.name);
        }
    }
}

TEST_P(WindowLayout, TheDetailRoomGrowsWithTheWindow)
{
    QWidget& window = *ui->mainWindow();
    window.show();
    const QSize minimum = window.minimumSize();
    window.resize(minimum);
    window.layout()->activate();
    const int atMinimum = ui->detailSlot()->height();
    EXPECT_GE(atMinimum, MainInterface::DetailMinimumHeight);
    window.resize(minimum * 1.5);
    window.layout()->activate();
    // At 1.5 times the minimum the window is taller by half its minimum height, and the slot must
    // get at least a third. From a minimum of 600 the window gains 300, of which at least 200 must
    // go to the slot.
    EXPECT_GE(ui->detailSlot()->height(), atMinimum + minimum.height() / 3);
    EXPECT_GE(ui->detailSlot()->width(), c().slider().width());
}

// Two scales times three languages make six cases, and both tests run in each.
INSTANTIATE_TEST_SUITE_P(FontsAndLanguages, WindowLayout,
                         ::testing::Combine(::testing::Values(1.0, 1.3), ::testing::Values("en", "de", "fr")),
                         [](const ::testing::TestParamInfo<std::tuple<double, const char*>>& param) {
                             // Test names may hold only letters, digits and underscores, so the
                             // scale is given as a word rather than as 1.3. A name comes out as
                             // LargerFont_de.
                             const char* font = std::get<0>(param.param) == 1.0 ? "DefaultFont" : "LargerFont";
                             return std::string(font) + "_" + std::get<1>(param.param);
                         });

} // namespace
