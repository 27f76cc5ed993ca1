/*
 * Checks that a record built from a dictionary spans its whole file, from 0 to the duration, and
 * that its setters store values as given.
 */
#include "app/workflow/Musicfile.h"

#include "tests/support/PrintTo.h"

#include <gtest/gtest.h>

TEST(Musicfile, NewRecordCoversTheWholeFile)
{
    struct Case {
        QVariantMap dictionary;
        QString fileName;
        double duration;
    };
    // A dictionary with no FILE_DURATION or FILE_TITLE must give a duration of 0.0 and an empty
    // title, so the range is then 0 to 0.
    const Case cases[] = {
        {{{"FILE_NAME", "/a/b.mp3"}, {"FILE_DURATION", 185}, {"FILE_TITLE", ""}}, "/a/b.mp3", 185.0},
        {{{"FILE_NAME", "/a/b.mp3"}, {"FILE_DURATION", 0}, {"FILE_TITLE", ""}}, "/a/b.mp3", 0.0},
        {{{"FILE_NAME", "/x.wav"}}, "/x.wav", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName.toStdString() + " " + std::to_string(c.duration));
        const auto record = Musicfile::initWithDictionary(c.dictionary);
        EXPECT_EQ(record->fileName(), c.fileName);
        EXPECT_EQ(record->musicDuration(), c.duration);
        EXPECT_EQ(record->startTime(), 0.0);
        EXPECT_EQ(record->endTime(), c.duration);
        EXPECT_TRUE(record->title().isEmpty());
    }
}

TEST(Musicfile, SettersStoreWhatTheyAreGiven)
{
    const auto record = Musicfile::initWithDictionary({{"FILE_NAME", "/a/b.mp3"}, {"FILE_DURATION", 30}});
    // 45.5 lies past the end of 30, yet it is stored unclamped and the end stays put.
    record->setStartTime(45.5);
    EXPECT_EQ(record->startTime(), 45.5);
    EXPECT_EQ(record->endTime(), 30.0);
    record->setfileName(record->fileName());
    EXPECT_EQ(record->fileName(), "/a/b.mp3");
}
