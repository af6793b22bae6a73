// Default-object files read into a database: any bytes give default objects
// of the two template types or none, never a crash, an escaping exception or
// an object left half-registered; every object a read made goes again with
// the default objects, so the run does not grow.

#include "PClass.h"
#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "VSession.h"
#include "engine/store.h"
#include "fuzz_settings.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "schema_registration.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_DefaultObjectReadCmd.h"
#include "zel_ObjectManager.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <filesystem>
#include <memory>
#include <string>

namespace fuzz_defobj_read {

zel_ObjectManager* g_manager = nullptr;

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

}  // namespace fuzz_defobj_read

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    using namespace fuzz_defobj_read;
    const std::string& scratch = fuzz::scratchFolder();
    std::filesystem::create_directories(scratch + "/lib/PIPES");
    std::filesystem::create_directories(scratch + "/db");
    std::filesystem::create_directories(scratch + "/prj");
    fuzz::useGlobalSettings("BIB_PATH=" + scratch + "/lib\nPRJ_PATH=" + scratch + "/prj\n");
    zel_startUp();
    odb::Store::create(scratch + "/db", "defobj.prj", 511);
    // The session lives for the whole run.
    static PDOM dom(0, nullptr);
    dom.setdbpath((scratch + "/db").c_str());
    static VSession session("fuzz_defobj_read", "defobj.prj", "VOSKARE", 0, 0, nullptr);
    ow_Database* db = getDatabaseMgr()->getDatabase();
    db->setProjectDbName(vc_String("defobj"));
    ow_PropertyManager* properties = db->accessData(db->projectDbName())->propertyManager;
    g_manager = make<zel_ObjectManager>();
    ow_GlobalContext::instance().setObjectManager(g_manager);
    for (const char* type : {"ZEL-PLNT", "ZEL-PIPE"}) {
        for (auto [name, dataType] : {std::pair{"DESCRIPTION", 0}, std::pair{"COUNT", 1}, std::pair{"NOTE", 7}}) {
            auto* definition = make<ow_PropertyDefinition>(zel_String(name), zel_String(type));
            definition->setDataType(dataType);
            properties->addDefinition(definition);
        }
        g_manager->addDefinitionObject(make<zel_WorldObject>(zel_String(type), 3));
    }
    g_manager->addLinkType(zel_TokenString("ZEL-PLNT;ZEL-PIPE;1:n;STRUCTURE;", ";"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz_defobj_read;
    const std::string path = fuzz::scratchFolder() + "/lib/PIPES/INPUT.DEF";
    fuzz::writeFile(path, data, size);
    {
        zel_DefaultObjectReadCmd command(vc_String(path.c_str()), true, true);
        fuzz::require(command.run() == 1, "the read finishes");
    }
    vc_Collection<zel_WorldObject> objects;
    g_manager->defaultObjects(objects);
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        const std::string type = objects.at(i)->type().asChar();
        fuzz::require(type == "ZEL-PLNT" || type == "ZEL-PIPE", "registered objects are copies of the templates");
        fuzz::require(!objects.at(i)->isDeleted(), "no registered object is deleted");
    }
    objects.clear();
    g_manager->clearDefaultObjects();
    fuzz::require(g_manager->defaultObjectCount() == 0, "the default objects go again");
    return 0;
}
