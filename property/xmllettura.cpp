#include "property/xmllettura.h"

#include <QFile>
#include <QStringList>

#include "framework/messages.h"
#include "platform/fileesterno.h"

namespace {

// The largest XML file read whole into a document: a document of the
// program's outside files is a few megabytes; a file past this is refused,
// not read into memory.
constexpr qint64 MassimaDimensioneXml = qint64(256) << 20;

// The steps of a path; empty when one of them is empty ("a//b", "/a").
QStringList passi(const QString& percorso)
{
    const QStringList p = percorso.split(QLatin1Char('/'));
    for (const QString& s : p)
        if (s.trimmed().isEmpty())
            return {};
    return p;
}

// Every element reached from the nodes by one step, in document order: the
// children of the first node before those of the second, which is the order
// the document holds them in for nodes at the same depth.
QList<QDomElement> passo(const QList<QDomElement>& nodi, const QString& nome)
{
    QList<QDomElement> uscita;
    const bool tutti = nome == QLatin1String("*");
    for (const QDomElement& n : nodi)
        for (QDomElement c = n.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            if (tutti || c.tagName() == nome)
                uscita.append(c);
    return uscita;
}

QList<QDomElement> seleziona(const QDomNode& nodo, const QString& percorso, bool& ok)
{
    ok = true;
    if (nodo.isNull())
        return {};
    const QStringList p = passi(percorso);
    if (p.isEmpty()) {
        ok = false;
        return {};
    }
    // A document stands for its root element's parent.
    QList<QDomElement> correnti;
    if (nodo.isDocument()) {
        const QDomElement radice = nodo.toDocument().documentElement();
        if (radice.isNull())
            return {};
        if (p.first() != QLatin1String("*") && p.first() != radice.tagName())
            return {};
        correnti.append(radice);
        for (int i = 1; i < p.size() && !correnti.isEmpty(); ++i)
            correnti = passo(correnti, p.at(i).trimmed());
        return correnti;
    }
    if (!nodo.isElement())
        return {};
    correnti.append(nodo.toElement());
    for (const QString& s : p) {
        correnti = passo(correnti, s.trimmed());
        if (correnti.isEmpty())
            break;
    }
    return correnti;
}

QDomDocument carica(const QByteArray& testo, QString& errore)
{
    QDomDocument d;
    int riga = 0, colonna = 0;
    QString msg;
    if (!d.setContent(testo, false, &msg, &riga, &colonna)) {
        errore = msg + QStringLiteral(" (riga %1, colonna %2)").arg(riga).arg(colonna);
        return QDomDocument();
    }
    return d;
}

} // namespace

QDomDocument XMLLoadDocument(const QString& NomeFile)
{
    try {
        QByteArray testo;
        QString errore;
        if (!qrv::readOutsideFile(NomeFile, MassimaDimensioneXml, testo, &errore))
            RaiseEccezioneRighe({QStringLiteral("File non leggibile"), errore});
        QDomDocument d = carica(testo, errore);
        if (d.isNull() || d.documentElement().isNull())
            RaiseEccezioneRighe({QStringLiteral("Documento XML non valido"),
                                 errore.isEmpty() ? QStringLiteral("nessun elemento radice") : errore});
        return d;
    } catch (...) {
        GestisciEccezioneRighe(QStringLiteral("XMLLoadDocument"), {QStringLiteral("Nome file: ") + NomeFile});
        return QDomDocument();
    }
}

QDomDocument XMLLoadData(const QString& Testo)
{
    try {
        QString errore;
        QDomDocument d = carica(Testo.toUtf8(), errore);
        if (d.isNull() || d.documentElement().isNull())
            RaiseEccezioneRighe({QStringLiteral("Documento XML non valido"),
                                 errore.isEmpty() ? QStringLiteral("nessun elemento radice") : errore});
        return d;
    } catch (...) {
        GestisciEccezione(QStringLiteral("XMLLoadData"));
        return QDomDocument();
    }
}

QDomElement XMLSelectNode(const QDomNode& Nodo, const QString& Percorso)
{
    bool ok = true;
    const QList<QDomElement> l = seleziona(Nodo, Percorso, ok);
    return l.isEmpty() ? QDomElement() : l.first();
}

QList<QDomElement> XMLSelectNodes(const QDomNode& Nodo, const QString& Percorso, bool* Ok)
{
    bool ok = true;
    QList<QDomElement> l = seleziona(Nodo, Percorso, ok);
    if (Ok)
        *Ok = ok;
    return l;
}

QString XMLGetNodeValue(const QDomNode& Nodo, const QString& Percorso, const QString& Default)
{
    const QDomElement e = XMLSelectNode(Nodo, Percorso);
    if (e.isNull())
        return QString();
    const QDomNode primo = e.firstChild();
    if (primo.isCDATASection())
        return primo.toCDATASection().data();
    // Only text (and comments) inside: its text; an element inside, or
    // nothing at all, has no value of its own.
    QString testo;
    bool trovato = false;
    for (QDomNode c = primo; !c.isNull(); c = c.nextSibling()) {
        if (c.isText() || c.isCDATASection()) {
            testo += c.toCharacterData().data();
            trovato = true;
        } else if (!c.isComment() && !c.isProcessingInstruction()) {
            return Default;
        }
    }
    return trovato ? testo : Default;
}

QString XMLGetNodeAttributeValue(const QDomNode& Nodo, const QString& Attributo, const QString& Default)
{
    Q_UNUSED(Default);  // a parsed attribute always has a value, empty at least
    if (!Nodo.isElement())
        return QString();
    return Nodo.toElement().attribute(Attributo);
}

QString XMLGetNodeAttributeValue2(const QDomNode& Nodo, const QString& Percorso, const QString& Attributo,
                                  const QString& Default)
{
    return XMLGetNodeAttributeValue(XMLSelectNode(Nodo, Percorso), Attributo, Default);
}
