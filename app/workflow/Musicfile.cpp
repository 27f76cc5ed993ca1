/*
 * Fills a clip record from a dictionary, where a missing key gives an empty text or a duration of
 * 0.
 */
#include "app/workflow/Musicfile.h"

Musicfile::Musicfile(const QVariantMap& dictionary)
    : m_fileName(dictionary.value(FileNameKey).toString()),
      m_musicDuration(dictionary.value(FileDurationKey).toDouble()), m_title(dictionary.value(FileTitleKey).toString())
{
    // The clip starts out as the whole file.
    m_startTime = 0.0;
    m_endTime = m_musicDuration.load();
}

std::shared_ptr<Musicfile> Musicfile::initWithDictionary(const QVariantMap& dictionary)
{
    return std::make_shared<Musicfile>(dictionary);
}
