#pragma once

#include <QList>
#include <QString>

// One timed word of an externally synthesised sentence.
struct TTSWordTiming {
    int duration = 0;  // milliseconds until the next word
    int starts_at = 0; // position of the word's first character in its sentence
    int length = 0;    // number of characters of the word
};

// The word timings of one sentence, as printed by an external speech
// program: one character, {"words": [{"duration", "starts_at", "length"}, ...]}
// and one character, with white space allowed around it.
class TTSMetadata
{
public:
    TTSMetadata(const QString &audioFileName, const char *text);

    QString getAudioFileName() const { return audioFileName; }
    QString getMetadataText() const { return metadataText; }
    QList<TTSWordTiming> getWords() const { return words; }

    void addToMetadata(const QString &chunk);
    void parseMetadata();

private:
    QString audioFileName;
    QString metadataText;
    QList<TTSWordTiming> words;
};
