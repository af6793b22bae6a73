// Operations still to come.
#include "gi_CheckOut.h"

void gi_CheckOut::open(zel_PropertyObject*, bool) {}
void gi_CheckOut::openForObjects(const vc_Collection<zel_PropertyObject>&, bool) {}
bool gi_CheckOut::hasCheckSession(zel_Project*) { return false; }
void gi_CheckOut::showFirstSheet() { selectSheet(0); }
void gi_CheckOut::setUpControls() {}
void gi_CheckOut::fillDatabaseList() {}
void gi_CheckOut::onDatabaseSelected() {}
void gi_CheckOut::fillProjectList() {}
void gi_CheckOut::onDocuEdit() {}
void gi_CheckOut::onDocuRead() {}
int32_t gi_CheckOut::readOptions() { return options; }
void gi_CheckOut::onShowProtocol() {}
void gi_CheckOut::onChangeWork() {}
VCheckBox* gi_CheckOut::checkBox(const wchar_t*) { return nullptr; }
void gi_CheckOut::setChecked(const wchar_t*, bool) {}
bool gi_CheckOut::isChecked(const wchar_t*) { return false; }
void gi_CheckOut::enableControl(const wchar_t*, bool) {}
void gi_CheckOut::hideQuintarControls() {}
void gi_CheckOut::enter(bool) {}
