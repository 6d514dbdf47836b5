#pragma once
#include <QString>

// The voice that reads questions aloud, behind a seam so tests can hear what it was asked to say.
class Speaker {
public:
    virtual ~Speaker() = default;
    // Whether there is a Mandarin voice to speak with; when not, why, in words for a tooltip.
    virtual bool available(QString* why) = 0;
    virtual void say(const QString& text) = 0;
    virtual void stop() = 0;
};

// The speaker in use: Qt's text-to-speech unless a test has put another in.
Speaker& speaker();
void setSpeaker(Speaker* s); // nullptr goes back to the real one
