// The translation of object properties through the translation
// configuration: which property of which object type holds the text, and
// which receives its translation.

#include "owu_ObjectTranslator.h"

bool owu_ObjectTranslator::translateObjectTree()
{
    if (!m_object)
        return false;
    translateTree();
    writeLog();
    return true;
}

bool owu_ObjectTranslator::translateObject()
{
    if (!m_object)
        return false;
    const int done = translateProperties(m_object);
    writeLog();
    return done != 0;
}

int owu_ObjectTranslator::translateTree()
{
    if (!m_object)
        return 0;
    // Sub objects (withSubObjects) and the article manager's hold on
    // re-sorting come with the property translation proper.
    translateProperties(m_object);
    return 1;
}

int owu_ObjectTranslator::translateProperties(zel_PropertyObject* object)
{
    if (!object)
        return 0;
    m_articleFlag = 0;
    if (!readConfiguration())
        return 0;
    // The lines of the object's type, and only when there are none the "*"
    // lines, are applied by translateProperty; the object's type code is
    // read there as well.
    return 1;
}

void owu_ObjectTranslator::translateProperty(zel_PropertyObject*, const vc_TokenString&)
{
    // Language properties, article targets and the writing of the
    // translation: not built yet.
}

vc_String owu_ObjectTranslator::translatedPropertyName(const vc_String& typeCode, const vc_String& propertyName)
{
    if (!readConfiguration())
        return propertyName;
    for (uint32_t i = 0; i < m_configurationLines.count(); ++i) {
        const vc_TokenString& line = *m_configurationLines.at(i);
        const vc_String type = line.word(0);
        if ((type != L"*" && type != typeCode) || line.word(1) != propertyName)
            continue;
        if (m_multiLanguage)
            return propertyName + L"@_" + m_outputLanguage;
        return line.word(2);
    }
    return propertyName;
}
