#pragma once

#include "app/window/MainInterface.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

// The main window, shown and active behind the scripted panels and phone, for tests that drive it as a user
// does. Tear-down stops any preview and lets it and any job end before the window goes.
class MainWindowFixture : public ::testing::Test
{
public:
    AppTestEnvironment env;
    MainInterface ui;
    MainWindowController& c = ui.controller();
    ClipEditor& editor = c.clipEditor();

    void SetUp() override;
    void TearDown() override;

    // Moves the end handle first, so a start past the old end isn't held back by it.
    void clip(double start, double end);
    // A key where the window delivers it: to its focused control.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
};
