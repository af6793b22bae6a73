#pragma once
// ow_DbVersion: the data version of a database, one record per database.
//
// Before a database is used its record is compared with the program's data
// version: an older database is brought up to date by the update chain, a
// database that demands a newer program is refused, an up-to-date one is
// used as it is.

#include "PLink.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"

class vc_String;

// Where the check and the update chain say what they do; the database layer
// passes none.
class ow_UpdateReport {
public:
    virtual ~ow_UpdateReport() = default;
    // The version text of a step ("9.0" ... "18.0").
    virtual void title(const vc_String& text) = 0;
    virtual void line(const vc_String& text) = 0;
    virtual void error(const vc_String& text) = 0;
    // The start of a phase of a step: its number (from 1), the number of
    // phases and the text of the phase's class label.
    virtual void phase(int number, int count, const vc_String& text) = 0;
    // Each object a phase passes: its position (from 1) and the count.
    virtual void progress(int position, int count) = 0;
};

class ow_DbVersion : public zel_PropertyObject {
public:
    // The program's data version; nothing changes it at run time.
    static constexpr double kProgramVersion = 18.0;

    // Data version 0.0; the data demand at least version 9.001.
    ow_DbVersion();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_DbVersion(_V_ACT* act);
    ow_DbVersion(const ow_DbVersion&) = delete;
    ow_DbVersion& operator=(const ow_DbVersion&) = delete;
    ~ow_DbVersion() noexcept(false) override;

    // 1 the database may be used (up to date, or updated), -1 the update
    // chain asks for a schema update first, 0 the database may not be used.
    // isNewer is true only when the record demands a newer program.
    int checkVersion(bool& isNewer, ow_UpdateReport* report);
    // Whether the program's data version is greater than the database's.
    bool needsUpdate() const;
    // Asks, for a definition or system database, whether databases are to be
    // converted (once per run), then runs the update chain: 1, 0 or -1 as
    // checkVersion answers.
    int updateDatabase(ow_UpdateReport* report);

    // The steps of the update chain, each from the data version its name
    // says; -1 when the step has set the schema marker.
    int updateFromVersion0(ow_UpdateReport* report);
    int updateToVersion9(ow_UpdateReport* report);
    int updateToVersion11(ow_UpdateReport* report);
    int updateToVersion14(ow_UpdateReport* report);
    int updateToVersion17(ow_UpdateReport* report);
    int updateToVersion18(ow_UpdateReport* report);

    // Takes out of the list every link to this record or to one of the
    // manager objects of its database's access record, which stay cached
    // while a step releases what it converted.
    void removeCachedObjects(PLinkVstr& links);

    double currentVersion() const { return m_currentVersion; }
    double neededVersion() const { return m_needMinVersion; }
    // Sets both versions under the record's write access; false when refused.
    bool setVersions(double current, double needed);

    // The answer to the conversion question of this run: -1 not asked yet,
    // 0 declined, anything else accepted. It holds for every definition and
    // system database checked during the run.
    static int conversionAnswer();
    static void setConversionAnswer(int answer);

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    // Version of the database's data.
    o_double m_currentVersion;
    // The version the data demand at least.
    o_double m_needMinVersion;

private:
    // 0 when the conversion of this definition or system database is declined.
    int askConversion();
    // Runs the steps due from the record's version, in order, and stops at
    // the first that does not go through (ow_DbVersionSteps.cpp).
    int runChain(ow_UpdateReport* report);
    // Leaves the access record of the database so that the next use builds it
    // afresh after the data changed.
    void dropAccessRecord();
};

template <>
PClass* PClassObject<ow_DbVersion>::Pointer();
