// Stand-ins: the commands of the user structure, of change orders, articles
// and the ERP interfaces are not part of the system yet. The popup offers
// their entries; choosing one does nothing until its command is built.
#include "zel_WorldObjectInfo.h"

void zel_WorldObjectInfo::attachArticle(VMenuItem&) {}
void zel_WorldObjectInfo::detachArticle(VMenuItem&) {}
void zel_WorldObjectInfo::createSpecSheet(VMenuItem&) {}
void zel_WorldObjectInfo::showObjectsWithSameArticle(VMenuItem&) {}
void zel_WorldObjectInfo::attachPartsArticle(VMenuItem&) {}
void zel_WorldObjectInfo::attachCurrentArticle(VMenuItem&) {}
void zel_WorldObjectInfo::updateArticleDatabase(VMenuItem&) {}
void zel_WorldObjectInfo::runErpCommand(VMenuItem&) {}
void zel_WorldObjectInfo::runCustomErpCommand(VMenuItem&) {}
