#pragma once

#include "PClass.h"
#include "engine/codec.h"
#include "odb_fixture.h"

#include <vector>

// The codec's record of how often tst_Root's vectors repeat (which decides
// what it shares) lives as long as the process: a test that decodes many
// alike vectors, or one that counts on what is shared, starts from a fresh
// record and puts the old one back, so the tests around it see what they
// would have seen without it.
class FreshSharingRecord {
public:
    FreshSharingRecord()
    {
        for (const odb::CodecStep& s : odb::classInfo(PClassObject<tst_Root>::Pointer()).plan) {
            m_saved.push_back(s);
            s.shareSeen = s.shareRepeats = s.shareTick = 0;
            s.shareRoom = 0;
            s.shareSketch.reset();
        }
    }
    ~FreshSharingRecord()
    {
        for (std::size_t i = 0; i < m_saved.size(); ++i) {
            const odb::CodecStep& s = odb::classInfo(PClassObject<tst_Root>::Pointer()).plan[i];
            s.shareSeen = m_saved[i].shareSeen;
            s.shareRepeats = m_saved[i].shareRepeats;
            s.shareRoom = m_saved[i].shareRoom;
            s.shareTick = m_saved[i].shareTick;
            s.shareSketch = m_saved[i].shareSketch;
        }
    }
    FreshSharingRecord(const FreshSharingRecord&) = delete;
    FreshSharingRecord& operator=(const FreshSharingRecord&) = delete;

private:
    std::vector<odb::CodecStep> m_saved;
};
