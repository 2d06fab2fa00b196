#include "property/aliquoteimu/righealiquote.h"

#include <QDate>
#include <QStringList>

#include "database/dataset.h"
#include "database/resinfo.h"
#include "platform/italian.h"

namespace {

// The property subsystem's index, whose resources are the land and buildings tables.
const QString kInfImmobili = QStringLiteral("ICI-2025.INF");

} // namespace

std::vector<TRigaAliquote> LeggiRigheAliquote(qrv::TDataSet* DataSet)
{
    std::vector<TRigaAliquote> righe;
    QStringList nomi;
    for (int i = 0; i < DataSet->FieldCount(); ++i)
        nomi << DataSet->Field(i)->FieldName().toLower();
    righe.reserve(size_t(DataSet->RecordCount()));
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        TRigaAliquote r;
        r.reserve(nomi.size());
        for (int i = 0; i < nomi.size(); ++i)
            r.insert(nomi.at(i), DataSet->Field(i)->Value());
        righe.push_back(std::move(r));
    }
    return righe;
}

QString NomeColonnaAliquota(const char* Colonna)
{
    // By the letters' address, checked against the letters: an address
    // used again for other letters makes its text anew.
    thread_local QHash<const char*, QString> nomi;
    if (nomi.size() >= 1024 && !nomi.contains(Colonna))
        nomi.clear();
    QString& nome = nomi[Colonna];
    if (nome.isNull() || nome != QLatin1String(Colonna))
        nome = QString::fromLatin1(Colonna);
    return nome;
}

QString TestoValoreAliquota(const QVariant& v)
{
    if (v.isNull())
        return QString();
    // most values are texts, handed back as they are
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(v.constData());
    if (v.typeId() == QMetaType::QDate)
        return qrv::formatDateIt(v.toDate());
    return v.toString();
}

QString TestoAliquota(const TRigaAliquote& Riga, const QString& Colonna)
{
    return TestoValoreAliquota(Riga.value(Colonna));
}

QString TestoAliquota(const TRigaColonne& Riga, const QString& Colonna)
{
    return TestoValoreAliquota(Riga.value(Colonna));
}

void TRigaColonne::insert(const QString& Colonna, const QVariant& Valore)
{
    const int i = colonne_ ? colonne_->value(Colonna, -1) : -1;
    if (i >= 0 && i < valori_.size()) {
        valori_[i] = Valore;
        return;
    }
    auto colonne = std::make_shared<TColonne>(colonne_ ? *colonne_ : TColonne());
    colonne->insert(Colonna, int(valori_.size()));
    valori_.append(Valore);
    colonne_ = std::move(colonne);
}

std::shared_ptr<const TRigaColonne::TColonne> TRigaColonne::Colonne(const QStringList& Nomi)
{
    auto colonne = std::make_shared<TColonne>();
    colonne->reserve(Nomi.size());
    // the last of two columns of the same name is the one read, as in a row by name
    for (int i = 0; i < Nomi.size(); ++i)
        colonne->insert(Nomi.at(i), i);
    return colonne;
}

std::vector<TRigaColonne> LeggiRigheColonne(qrv::TDataSet* DataSet)
{
    QStringList nomi;
    for (int i = 0; i < DataSet->FieldCount(); ++i)
        nomi << DataSet->Field(i)->FieldName().toLower();
    return LeggiRigheColonne(DataSet, TRigaColonne::Colonne(nomi));
}

std::vector<TRigaColonne> LeggiRigheColonne(qrv::TDataSet* DataSet, const std::shared_ptr<const TRigaColonne::TColonne>& colonne)
{
    std::vector<TRigaColonne> righe;
    std::vector<const TField*> campi;
    for (int i = 0; i < DataSet->FieldCount(); ++i)
        campi.push_back(DataSet->Field(i));
    righe.reserve(size_t(DataSet->RecordCount()));
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        QVariantList valori;
        valori.reserve(qsizetype(campi.size()));
        for (const TField* f : campi)
            valori.append(f->Value());
        righe.emplace_back(colonne, std::move(valori));
    }
    return righe;
}

QString TabellaImmobili(int IdRes)
{
    if (IdRes < 0)
        return QString();
    return GetNomeTabellaRes(IdRes, 0, kInfImmobili);
}
