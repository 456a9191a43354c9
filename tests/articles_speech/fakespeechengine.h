/*
 * Hands out voices and channels from memory, keeps a record of what is asked of each channel, and
 * makes no sound. Engine functions return 0 on success and another value on failure, and a test
 * provokes a failure by putting the function's name into a set. Callbacks are stored per channel
 * and run when the test calls a report function, or inside speak() if so configured. A record
 * outlives the closing of its channel, so a test can still read it and even report on it
 * afterwards.
 */
#pragma once

#include "platform/speechsynth.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <thread>

// A speech engine for tests: voices and failures set by the test, reports
// sent when the test says so, from a thread of their own (as a real
// engine does) or from the calling thread.
class FakeSpeechEngine : public SpeechSynth::Engine
{
public:
    struct ChannelRecord {
        bool withVoice = false;
        SpeechSynth::Voice voice;
        SpeechSynth::DoneCallback done = nullptr;
        SpeechSynth::WordCallback word = nullptr;
        SpeechSynth::Fixed rate = 0;
        QStringList spoken;
        // Counts refused calls too, because stop() counts before it looks at the failure set.
        int stops = 0;
        bool open = true;
    };

    QList<SpeechSynth::Voice> voiceList;
    SpeechSynth::Voice defaultVoiceInfo;
    // Names of the functions that fail: defaultVoice, countVoices, voiceAt,
    // openChannel, setDoneCallback, setWordCallback, setRate, speak, stop,
    // closeChannel.
    QSet<QString> failing;
    // Reports the end from another thread while speak() runs.
    bool doneDuringSpeak = false;
    QMap<SpeechSynth::Channel, ChannelRecord> channels;
    // Goes up by one with each successful open and not on a failed one, so the channel opened last
    // is nextChannel - 1.
    SpeechSynth::Channel nextChannel = 100;

    static SpeechSynth::Voice voice(quint32 id, const QString &name)
    {
        SpeechSynth::Voice v;
        v.id = id;
        v.name = name;
        v.identifier = name;
        return v;
    }

    // The value is nonzero for a listed name, so callers can test and return it in one step. A
    // misspelt name in the set has no effect and the call succeeds.
    int fail(const char *fn) const { return failing.contains(QLatin1String(fn)) ? -100 : 0; }

    int defaultVoice(SpeechSynth::Voice *out) override
    {
        if (int s = fail("defaultVoice"))
            return s;
        *out = defaultVoiceInfo;
        return 0;
    }
    int countVoices(int *count) override
    {
        if (int s = fail("countVoices"))
            return s;
        *count = voiceList.size();
        return 0;
    }
    int voiceAt(int index, SpeechSynth::Voice *out) override
    {
        if (int s = fail("voiceAt"))
            return s;
        // Indexes start at 1: with three voices 1 to 3 are valid, while 0 and 4 give -1.
        if (index < 1 || index > voiceList.size())
            return -1;
        *out = voiceList.at(index - 1);
        return 0;
    }
    int openChannel(const SpeechSynth::Voice *voice, SpeechSynth::Channel *out) override
    {
        if (int s = fail("openChannel"))
            return s;
        ChannelRecord rec;
        rec.withVoice = voice != nullptr;
        if (voice)
            rec.voice = *voice;
        *out = nextChannel++;
        channels.insert(*out, rec);
        return 0;
    }
    int setDoneCallback(SpeechSynth::Channel ch, SpeechSynth::DoneCallback cb, void *) override
    {
        if (int s = fail("setDoneCallback"))
            return s;
        // The channel must come from openChannel(): operator[] would add a new record for an
        // unknown number, and openChannels() would count it as open.
        channels[ch].done = cb;
        return 0;
    }
    int setWordCallback(SpeechSynth::Channel ch, SpeechSynth::WordCallback cb, void *) override
    {
        if (int s = fail("setWordCallback"))
            return s;
        channels[ch].word = cb;
        return 0;
    }
    int setRate(SpeechSynth::Channel ch, SpeechSynth::Fixed rate) override
    {
        if (int s = fail("setRate"))
            return s;
        channels[ch].rate = rate;
        return 0;
    }
    int speak(SpeechSynth::Channel ch, const QString &text) override
    {
        // A refused text is not recorded, so the list holds accepted texts only.
        if (int s = fail("speak"))
            return s;
        channels[ch].spoken.append(text);
        if (doneDuringSpeak)
            reportDone(ch);
        return 0;
    }
    int stop(SpeechSynth::Channel ch) override
    {
        ++channels[ch].stops;
        return fail("stop");
    }
    int closeChannel(SpeechSynth::Channel ch) override
    {
        // The channel counts as closed even when the call then reports a failure.
        channels[ch].open = false;
        return fail("closeChannel");
    }

    int openChannels() const
    {
        int n = 0;
        for (const ChannelRecord &c : channels)
            n += c.open ? 1 : 0;
        return n;
    }

    // Reports from a thread of the engine; `onCaller` reports from the
    // calling thread instead.
    void reportDone(SpeechSynth::Channel ch, bool onCaller = false)
    {
        // Does not look at the open flag, so a test can send a late report for a closed channel.
        // An unknown channel yields a null callback and nothing happens.
        const SpeechSynth::DoneCallback cb = channels.value(ch).done;
        if (!cb)
            return;
        if (onCaller) {
            cb(ch, nullptr);
            return;
        }
        std::thread t([cb, ch] { cb(ch, nullptr); });
        // Once this returns the callback has run to its end, though anything it queued for another
        // thread is still waiting there.
        t.join();
    }
    void reportWord(SpeechSynth::Channel ch, unsigned long pos, unsigned long len, bool onCaller = false)
    {
        const SpeechSynth::WordCallback cb = channels.value(ch).word;
        if (!cb)
            return;
        if (onCaller) {
            cb(ch, nullptr, pos, len);
            return;
        }
        std::thread t([cb, ch, pos, len] { cb(ch, nullptr, pos, len); });
        t.join();
    }
};
