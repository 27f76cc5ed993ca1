/*
 * Shows the window, moves its clip handles and sends it keys for the tests, and runs events until
 * playback and conversion have ended before the fixture goes.
 */
#include "tests/app/MainWindowFixture.h"

#include "app/window/ClipEditor.h"
#include "app/window/PreviewSession.h"

#include <QApplication>
#include <QTest>

void MainWindowFixture::SetUp()
{
    c.window().show();
    QApplication::setActiveWindow(&c.window());
}

void MainWindowFixture::TearDown()
{
    c.preview().stop();
    processEventsUntil([&] { return !c.isplayingMusic() && !c.isConverting(); });
}

void MainWindowFixture::clip(double start, double end)
{
    editor.moveHandle(ClipEditor::Handle::End, end);
    editor.moveHandle(ClipEditor::Handle::Start, start);
}

void MainWindowFixture::press(int key, Qt::KeyboardModifiers modifiers)
{
    // A key click needs a widget, so the window takes it when nothing has the focus.
    QWidget* target = c.window().focusWidget() ? c.window().focusWidget() : &c.window();
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}
