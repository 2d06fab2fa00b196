// The download of the extract from the rates service.
#include "property/aliquoteimu/estrattoimu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "framework/messages.h"
#include "framework/waitform.h"
#include "framework/zip.h"
#include "platform/scritturadisco.h"
#include "property/aliquoteimu/servizioaliquote.h"

namespace {

bool erroreServizio(const QString& risposta)
{
    return risposta.left(7).compare(QLatin1String("ERRORE:"), Qt::CaseInsensitive) == 0;
}

// The reason is read while the file is open: closing it forgets the error.
void scrivi(const QString& nome, const QByteArray& dati)
{
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !qrv::writeAll(f, dati) || !f.flush()) {
        const QString motivo = MotivoErroreFile(f);
        f.close();
        // What was written of it is no extract; a device stays what it is.
        if (QFileInfo(nome).isFile())
            QFile::remove(nome);
        RaiseEccezioneRighe({QStringLiteral("Impossibile scrivere il file: ") + nome, QStringLiteral("Motivo: ") + motivo});
    }
    f.close();
}

} // namespace

bool ScaricaFileXML(const QString& NomeFile, const QString& Username, const QString& Password, const QString& Anno,
                    const QString& Province, const QString& Comuni, TWaitForm* WaitForm)
{
    struct Riga7 {
        TWaitForm* w;
        ~Riga7()
        {
            if (w)
                w->SetRiga(7, QString());
        }
    } riga7{WaitForm};
    try {
        // Without the service's address there is nobody to ask: said plainly,
        // before any connection is tried.
        if (ImpostazioniServizioAliquote().Indirizzo.isEmpty()) {
            ViewMessaggio({QStringLiteral("Servizio delle aliquote IMU non configurato."), QString(),
                           QStringLiteral("Indicare nelle impostazioni dell'installazione l'indirizzo del servizio (") +
                               ImpServizioAliquoteIndirizzo + QStringLiteral(").")},
                          QString(), mtWarning);
            return false;
        }
        TWebServiceAliquote ws(WaitForm);
        if (Comuni.size() == 4) {
            const QString risposta = ws.EstrattoXmlAliquoteImu(Username, Password, Anno, Province, Comuni);
            if (erroreServizio(risposta)) {
                ViewMessaggioTesto(risposta, QString(), mtInformation);
                return false;
            }
            scrivi(NomeFile, risposta.toUtf8());
            return true;
        }

        const QString risposta = ws.EstrattoCompletoAliquoteImu(Username, Password, Anno, QStringLiteral("XML"));
        if (erroreServizio(risposta)) {
            if (risposta.trimmed().compare(QLatin1String("errore: file non disponibile"), Qt::CaseInsensitive) == 0)
                ViewMessaggio({QStringLiteral("Funzione non ancora disponibile."), QString(),
                               QStringLiteral("Utilizzare il comando \"Aggiorna selezionato\"")},
                              QString(), mtInformation);
            else
                ViewMessaggioTesto(risposta, QString(), mtInformation);
            return false;
        }
        const auto decodifica = QByteArray::fromBase64Encoding(risposta.toLatin1().simplified().replace(' ', QByteArray()),
                                                               QByteArray::AbortOnBase64DecodingErrors);
        if (!decodifica || decodifica.decoded.isEmpty())
            RaiseEccezioneRighe({QStringLiteral("L'estratto completo ricevuto non è un testo Base64 valido.")});

        const QFileInfo info(NomeFile);
        const QString zip = info.dir().filePath(info.completeBaseName() + QStringLiteral(".zip"));
        QFile::remove(zip);
        scrivi(zip, *decodifica);
        // The archive's members land in a folder of their own: nothing else
        // of the folder is overwritten, and no member of an earlier download
        // is taken for this one's.
        QTemporaryDir cartella(info.dir().filePath(QStringLiteral("EstrattoImu-XXXXXX")));
        if (!cartella.isValid())
            RaiseEccezioneRighe({QStringLiteral("Impossibile creare la cartella di lavoro in ") + info.absolutePath()});
        if (!DecomprimiFile(zip, cartella.path()))
            return false;
        const QString completo = QDir(cartella.path()).filePath(MembroEstrattoCompleto);
        const QString parziale = QDir(cartella.path()).filePath(MembroEstrattoParziale);
        // A partial extract takes the complete one's name; both in the
        // archive is an archive that cannot be read one way.
        if (QFileInfo::exists(parziale) && !QFile::rename(parziale, completo))
            return false;
        if (!QFileInfo::exists(completo))
            return false;
        return QFile::rename(completo, NomeFile);
    } catch (...) {
        GestisciEccezione(QStringLiteral("ScaricaFileXML"));
        return false;
    }
}
