#include "mainwindow/paginagestionale.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "framework/globals.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "mainwindow/cartellaporting.h"
#include "mainwindow/portingform.h"
#include "mainwindow/strumentoporting.h"
#include "mainwindow/credenzialiarchivioform.h"

namespace {

enum ColonnaPaginaGest { colSelezione = 0, colCodice, colAzienda, colModulo, colArchivio, colElaborate };

void statoPaginaGest(TPaginaGestionale& p, int pannello, const QString& testo)
{
    if (p.Stato)
        p.Stato(pannello, testo);
}

QString cartellaPaginaGest(const TPaginaGestionale& p)
{
    QString c = p.Cartella ? p.Cartella->text().trimmed() : QString();
    if (!c.isEmpty() && !c.endsWith(QLatin1Char('/')) && !c.endsWith(QLatin1Char('\\')))
        c += QLatin1Char('/');
    return c;
}

QString serverPaginaGest(const TPaginaGestionale& p) { return p.Server ? p.Server->text().trimmed() : QString(); }

// A server asks its credentials; files opened here need none.
bool credenzialiPaginaGest(const QString& server)
{
    return server.isEmpty() || ChiediCredenzialiArchivio(CredenzialiArchivioSessione(), server);
}

} // namespace

TCredenzialiArchivio& CredenzialiArchivioSessione()
{
    static TCredenzialiArchivio c;
    return c;
}

void CaricaArchiviPagina(TPaginaGestionale& Pagina)
{
    statoPaginaGest(Pagina, 0, QStringLiteral("Totale aziende: 0"));
    const QString cartella = cartellaPaginaGest(Pagina);
    if (Pagina.Cartella)
        Pagina.Cartella->setText(cartella);
    Pagina.Lista->clear();
    QString motivo;
    if (!ArchiviFirebirdDisponibili(&motivo)) {
        ViewMessaggio({motivo}, QString(), mtWarning);
        return;
    }
    const QString server = serverPaginaGest(Pagina);
    if (!credenzialiPaginaGest(server))
        return;
    QList<TArchivioGestionale> archivi;
    QStringList nonLeggibili;
    QString errore;
    statoPaginaGest(Pagina, 1, QStringLiteral("Caricamento aziende in corso..."));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = CaricaArchiviGestionale(server, cartella, CredenzialiArchivioSessione(), archivi, errore, &nonLeggibili);
    QGuiApplication::restoreOverrideCursor();
    statoPaginaGest(Pagina, 1, QString());
    if (!ok) {
        ViewMessaggio({errore}, QString(), mtWarning);
        return;
    }
    for (const TArchivioGestionale& a : archivi) {
        auto* r = new QTreeWidgetItem(Pagina.Lista);
        r->setCheckState(colSelezione, Qt::Unchecked);
        r->setText(colCodice, a.Codice);
        r->setText(colAzienda, a.Azienda);
        r->setText(colModulo, a.Modulo);
        r->setText(colArchivio, a.Archivio);
        r->setData(colArchivio, Qt::UserRole, a.Percorso);
    }
    statoPaginaGest(Pagina, 0, QStringLiteral("Totale aziende: ") + QString::number(archivi.size()));
    if (Pagina.Lista->topLevelItemCount() > 0) {
        Pagina.Lista->setFocus();
        Pagina.Lista->setCurrentItem(Pagina.Lista->topLevelItem(0));
    }
    if (!nonLeggibili.isEmpty()) {
        QStringList righe;
        for (const QString& n : nonLeggibili)
            righe << QStringLiteral("Impossibile aprire l'archivio ") + n;
        ViewMessaggio(righe, QString(), mtWarning);
    }
}

void SelezionaArchiviPagina(TPaginaGestionale& Pagina, bool Seleziona)
{
    for (int i = 0; i < Pagina.Lista->topLevelItemCount(); ++i)
        Pagina.Lista->topLevelItem(i)->setCheckState(colSelezione, Seleziona ? Qt::Checked : Qt::Unchecked);
}

bool AvviaEsportazionePagina(TPaginaGestionale& Pagina)
{
    Pagina.Righe.clear();
    if (Pagina.Lista->topLevelItemCount() == 0) {
        ViewMessaggio({QStringLiteral("Nessun archivio presente")}, QString(), mtWarning);
        return false;
    }
    QString motivo;
    if (!ArchiviFirebirdDisponibili(&motivo)) {
        ViewMessaggio({motivo}, QString(), mtWarning);
        return false;
    }
    const QString server = serverPaginaGest(Pagina);
    if (!credenzialiPaginaGest(server))
        return false;
    QList<TArchivioGestionale> archivi;
    QList<QTreeWidgetItem*> righeLista;
    for (int i = 0; i < Pagina.Lista->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = Pagina.Lista->topLevelItem(i);
        if (r->checkState(colSelezione) != Qt::Checked)
            continue;
        TArchivioGestionale a;
        a.Codice = r->text(colCodice);
        a.Azienda = r->text(colAzienda);
        a.Modulo = r->text(colModulo);
        a.Archivio = r->text(colArchivio);
        a.Percorso = r->data(colArchivio, Qt::UserRole).toString();
        if (a.Percorso.isEmpty())
            a.Percorso = QDir(cartellaPaginaGest(Pagina)).filePath(a.Archivio);
        archivi << a;
        righeLista << r;
    }
    if (Pagina.Etichetta)
        Pagina.Etichetta->setText(QStringLiteral("Esportazione anagrafica gestionale in corso..."));
    TEsitoPortingGestionale esito;
    QString errore;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = LeggiArchiviGestionale(server, archivi, CredenzialiArchivioSessione(), Pagina.Righe, esito, errore)
              && ScriviAnagraficaCentrale(Pagina.Righe, esito, errore);
    QGuiApplication::restoreOverrideCursor();
    if (Pagina.Etichetta)
        Pagina.Etichetta->setText(QStringLiteral("Porting gestionale"));
    if (!ok) {
        Pagina.Righe.clear();
        ViewMessaggio({errore, QStringLiteral("Nessuna anagrafica riportata.")}, QString(), mtError);
        return false;
    }
    for (int i = 0; i < archivi.size(); ++i)
        righeLista[i]->setText(colElaborate, QStringLiteral("Anagrafiche: ")
                                                 + QString::number(esito.LettePerArchivio.value(archivi[i].Archivio)));
    statoPaginaGest(Pagina, 3, QStringLiteral("Totale anagrafiche: ") + QString::number(Pagina.Righe.size()));
    esito.FileReport = ScriviReportGestionale(esito.Report, PrgConf.Dirs.Porting);
    MostraEsitoPortingGestionale(esito);
    return true;
}

void CollegaPaginaGestionale()
{
    ServiziPorting().DaArchiviGestionale = [](TTrascoForm& f, TComandoGestionaleSV c) {
        using C = TComandoGestionaleSV;
        if (c == C::VerificaPrerequisiti) {
            f.VerificaPrerequisiti();
            return;
        }
        if (c == C::VisualizzaFile) {
            const QString cartella = PercorsoCartellaTrascoSV(QStringLiteral("#PXT_ANA"));
            if (!QFileInfo::exists(cartella))
                ViewMessaggio({QStringLiteral("File non trovato."), cartella}, QString(), mtWarning);
            else
                RunShellOpen(cartella);
            return;
        }
        if (f.OperazioneInCorso) {
            ViewMessaggio({QStringLiteral("Attendere completamento operazioni")}, QString(), mtInformation);
            return;
        }
        f.OperazioneInCorso = true;
        TPaginaGestionale p{f.TreeListTrascoGestionale, f.EditServerGestionale, f.EditArchiviGestionale,
                            f.LabelInfoPortingGestionale, [&f](int n, const QString& t) { f.Stato(n, t); }, {}};
        switch (c) {
        case C::CaricaArchivi: CaricaArchiviPagina(p); break;
        case C::SelezionaTutto: SelezionaArchiviPagina(p, true); break;
        case C::DeselezionaTutti: SelezionaArchiviPagina(p, false); break;
        case C::AvviaEsportazione: AvviaEsportazionePagina(p); break;
        case C::AvviaImportazione: {
            TAvanzamentoPorting avanzamento{[&f](int n, const QString& t) { f.Stato(n, t); },
                                            [&f] { f.Aggiorna(); return f.Interrompi; }};
            if (ExcelToAnagraficaGestionaleSV(avanzamento)
                && QFileInfo::exists(PercorsoFileTrascoSV(QStringLiteral("#PXT_ANA")))) {
                const QString drive = GetDriveServerConfig();
                if (!drive.isEmpty() && drive != QStringLiteral("Errore"))
                    ImportaAnagraficaDaDLL(drive);
            }
            for (int n = 1; n <= 3; ++n)
                f.Stato(n, QString());
            break;
        }
        default: break;
        }
        f.OperazioneInCorso = false;
        f.Interrompi = false;
    };
}
