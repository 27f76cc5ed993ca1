#pragma once

#include "platform/kit/Coder.h"

#include <QDataStream>

// The byte form of archived objects, shared by both coders. Images travel as PNG.
namespace ArchiveFormat {

void writeObject(QDataStream& stream, const ArchiveObject& object);
ArchiveObject readObject(QDataStream& stream);

} // namespace ArchiveFormat
