#pragma once
// owu_DefaultObjectUtil: services of the definition files around the object
// manager's template and default objects. Stateless.
//
// So far the look-up of the object manager that the definition-file services
// need: they may run while no session set-up has registered one in the global
// context. The caller goes on only when the look-up answers true.

class owu_DefaultObjectUtil {
public:
    // True when the global context holds an object manager when it returns:
    // at once when it holds one already (the database is not touched);
    // otherwise the first object manager stored in the definition database
    // (of exactly that class) is registered there. Any failure of the search
    // (no session, an unreadable object) is swallowed and gives false.
    static bool ensureObjectManager();
    // The name the database initialisation knows it by.
    static bool openObjectManager() { return ensureObjectManager(); }
};
