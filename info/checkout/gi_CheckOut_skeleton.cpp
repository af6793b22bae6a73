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
void gi_CheckOut::selectObjects() {}
bool gi_CheckOut::sumDocumentSizes(vc_String&) { return true; }
void gi_CheckOut::separateKnownObjects() {}
void gi_CheckOut::buildLinkString() {}
void gi_CheckOut::appendProtocol(const vc_String&) {}
void gi_CheckOut::appendStampedProtocol(const char*) {}
void gi_CheckOut::writeStatusFile(const vc_String&) {}
bool gi_CheckOut::createRunFiles() { return false; }
vc_String gi_CheckOut::privateTempFile(const char*) { return vc_String(); }
vc_String gi_CheckOut::privateTempFolder() { return vc_String(); }
VCheckBox* gi_CheckOut::checkBox(const wchar_t*) { return nullptr; }
void gi_CheckOut::setChecked(const wchar_t*, bool) {}
bool gi_CheckOut::isChecked(const wchar_t*) { return false; }
void gi_CheckOut::enableControl(const wchar_t*, bool) {}
void gi_CheckOut::hideQuintarControls() {}
bool gi_CheckOut::quintarOn() { return false; }
void gi_CheckOut::joinObject(zel_PropertyObject*) {}
void gi_CheckOut::collectSubObjects(zel_PropertyObject*) {}
void gi_CheckOut::filterDrawingObjects(vc_Collection<zel_PropertyObject>&) {}
void gi_CheckOut::addDocumentGroups(vc_SSPCollection<zel_PropertyObject>&) {}
void gi_CheckOut::addDrawingStructure(vc_SSPCollection<zel_PropertyObject>&) {}
void gi_CheckOut::addDrawingStructureOf(zel_PropertyObject*, vc_SSPCollection<zel_PropertyObject>&,
                                        vc_SSPCollection<zel_PropertyObject>&) {}
void gi_CheckOut::addCompositeObjects(vc_SSPCollection<zel_PropertyObject>&) {}
void gi_CheckOut::addDocumentsByRevision(const vc_Collection<zel_PropertyObject>&, vc_SSPCollection<zel_PropertyObject>&) {}
void gi_CheckOut::addGraphicObjects(vc_SSPCollection<zel_PropertyObject>&) {}
void gi_CheckOut::enter(bool) {}
bool gi_CheckOut::protocolInSync() { return false; }
void appendLineEnd(vc_String& text) { text += L"\r\n"; }
vc_String protocolStamp() { return vc_String(); }
vc_String protocolStamp(long long) { return vc_String(); }
bool gi_CheckOutParameters::copyMode() const { return false; }
vc_String gi_CheckOutParameters::targetProject() const { return vc_String(); }
bool gi_CheckOutParameters::write(const vc_String&) const { return false; }
bool gi_CheckOutParameters::read(const vc_String&) { return false; }
void gi_CheckOutParameters::readText(const std::string&) {}
std::vector<gi_CheckOutLinkRecord> gi_CheckOutLinkRecord::parse(const vc_String&) { return {}; }
vc_String gi_CheckOutLinkRecord::text() const { return vc_String(); }
