#pragma once

#include "app/workflow/ConversionJob.h"
#include "device/PhoneError.h"

#include <QString>

// What the alerts say when a job fails: one text for each cause, naming the file or folder concerned, with the
// libraries' own words added where they gave any.
namespace FailureText {

// The alert of a job that ended without a ringtone in the output folder.
QString forConversion(const ConversionJob::Result& result);
// The alert of a job whose ringtone is in the output folder but not on the phone.
QString forUpload(const PhoneError& error);
// What went wrong with the phone, as the end of a sentence ("the iPhone is locked. Unlock it ..."); empty
// when the phone didn't say.
QString phoneProblem(const PhoneError& error);

} // namespace FailureText
