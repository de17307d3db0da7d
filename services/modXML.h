#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QList>
#include <QString>

// Small XML helpers over Qt's DOM: attribute reads that never fail and settings elements
// written only when they differ from their defaults.
//
// Paths are the plain location paths the system's files need: steps separated by "/",
// each a (qualified) element name, "*", "." or "..", optionally with a 1-based position
// "[n]"; a leading "/" starts at the document, "//" searches all descendants.
namespace modXML {

// The text of attribute Name of Node; empty when the node or the attribute is missing.
QString GetXMLAttribute(const QDomNode& Node, const QString& Name);
// GetXMLAttribute of the first node that XPath selects under Node; empty when none.
QString GetXMLNodeAttribute(const QDomNode& Node, const QString& XPath, const QString& Name);
// Adds element Name with text Value as Parent's last child when Value differs from
// Default (exact comparison); returns it, or a null element when nothing was added.
QDomElement AddXMLElementIfNotDefault(QDomDocument& Document, QDomNode& Parent, const QString& Name,
                                      const QString& Value, const QString& Default);

// The nodes a path selects under Node, in document order; and the first of them.
QList<QDomNode> SelectXMLNodes(const QDomNode& Node, const QString& XPath);
QDomNode SelectXMLNode(const QDomNode& Node, const QString& XPath);

} // namespace modXML

using modXML::AddXMLElementIfNotDefault;
using modXML::GetXMLAttribute;
using modXML::GetXMLNodeAttribute;
