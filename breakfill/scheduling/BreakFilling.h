#pragma once

#include "breakfill/adverts/cAdvert.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <random>
#include <vector>

class iScheduleCallback;

// One advert placed in a break.
struct tyBreakAdvert {
    cAdvertPtr AdvertObject;
    bool IsTail = false;
    // Seconds of the main (index 1) and tail (index 2) carts.
    float CartLength[2] = {0, 0};
    // The advert's soft and hard collision groups as bits (group g is bit g - 1).
    quint32 SoftGroups = 0;
    quint32 HardGroups = 0;
};

// One advert break of the hour being scheduled.
struct tyBreak {
    std::vector<tyBreakAdvert> BreakAdverts;
    // 0 takes any category; 1 to 64 only that one.
    qint16 BreakCategory = 0;
    // Seconds of the day.
    float BreakTime = 0;
    qint16 NumberAdverts() const { return static_cast<qint16>(BreakAdverts.size()); }
};

// One advert due in the hour.
struct tyAdvertDue {
    cAdvertPtr AdvertObject;
    float CartLength[2] = {0, 0};
    qint16 PlaysDue = 0;
    qint16 PlaysScheduled = 0;
    quint32 SoftGroups = 0;
    quint32 HardGroups = 0;
};

// Uniform draws 0 <= r < 1; injectable so tests can fix the placement.
class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    virtual double Next() = 0;
};

class SeededRandomSource : public IRandomSource {
public:
    explicit SeededRandomSource(quint64 seed) : mEngine(seed) {}
    double Next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(mEngine); }

private:
    std::mt19937_64 mEngine;
};

// Where the hour's lines go: the application log, with the diagnostic ones only in
// diagnostic mode.
struct ScheduleLog {
    bool Diagnostic = false;
    std::function<void(const QString&)> Write;
    void Always(const QString& line) const
    {
        if (Write)
            Write(line);
    }
    void Diag(const QString& line) const
    {
        if (Diagnostic)
            Always(line);
    }
};

// The steps of filling one hour's breaks, free of the database and the files so each can
// be tested alone.
namespace BreakFilling {

enum class Refusal { None, SoftCollision, HardCollision, ContactCollision, TailInBreak, AdvertCollision, WrongCategory };

QString RefusalText(Refusal reason);
// "00123-Title".
QString AdvertText(const cAdvert& advert);
// "hh:nn:ss" of seconds of the day.
QString ClockText(float seconds);
bool SoftCollide(const cAdvert& a, const cAdvert& b);
bool HardCollide(const cAdvert& a, const cAdvert& b);

// The advert's soft (1) and hard (2) collision groups as bits.
void CollisionGroups(const cAdvert& a, quint32& soft, quint32& hard);
// Whether break b takes advert a in pass 1, 2 or 3.
Refusal TestBreak(const tyBreak& b, const cAdvert& a, int pass);
Refusal TestBreak(const tyBreak& b, const tyAdvertDue& a, int pass);

// The passes: 2, or 3 when forceFull. Places every play it can, keeping PlaysScheduled.
void PlaceAdverts(std::vector<tyBreak>& breaks, std::vector<tyAdvertDue>& due, bool forceFull,
                  IRandomSource& random, const ScheduleLog& log, iScheduleCallback* progress);

// A Top-n-Tail advert moves to the start of its break (only the first such one).
void MoveTopAndTailFirst(std::vector<tyBreak>& breaks, const ScheduleLog& log, iScheduleCallback* progress);
// Up to three cycles moving an advert that collides with its neighbour towards the end.
void SeparateNeighbours(std::vector<tyBreak>& breaks, const ScheduleLog& log, iScheduleCallback* progress);
// A break that starts with a Top-n-Tail advert ends with its tail.
void AppendTails(std::vector<tyBreak>& breaks, const ScheduleLog& log, iScheduleCallback* progress);
// The breaks and their adverts, for the diagnostic log.
void DumpBreaks(const std::vector<tyBreak>& breaks, const ScheduleLog& log);

// The advert log lines of the hour: each break's entries then an empty line; a break
// without entries writes nothing. hourIso is the hour as "YYYY-MM-DDThh:nn:ss".
QStringList HourLines(const std::vector<tyBreak>& breaks, const QString& hourIso, const QString& itemType);
// "CBF123:2024-05-01T07:00:00-0002".
QString SchedulerReference(qint32 advertReference, const QString& hourIso, int position);

} // namespace BreakFilling
