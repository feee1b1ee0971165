#include "ArchiveTestSupport.h"
#include "TestFiles.h"

#include "archive/data/ArchiveCopy.h"
#include "archive/data/ArchiveSeeder.h"
#include "archive/server/ArchiveStorageFactory.h"
#include "archive/storage/ArchiveMigrations.h"
#include "archive/storage/ArchiveStorage.h"
#include "core/KeyedCollection.h"
#include "sdk/SdkChangeHistory.h"
#include "sdk/SdkPointList.h"
#include "sdk/SdkPointType.h"

#include <QFile>
#include <QUrl>

#include <functional>
#include <thread>

using namespace vq;
using namespace vq::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class ArchiveStorageTest : public ArchiveTest {};
using StorageTest = BackendTest;
VQ_ON_BOTH_BACKENDS(StorageTest);
// What only an archive on PostgreSQL does.
using PostgresStorageTest = BackendTest;
INSTANTIATE_TEST_SUITE_P(Backends, PostgresStorageTest, ::testing::Values(StorageBackend::Postgres),
                         backendName);

void expectNamedWithoutPassword(const Error& error, const QString& where) {
    EXPECT_TRUE(error.description().contains(where)) << error.description().toStdString();
    EXPECT_FALSE(error.description().contains(u"s3cret")) << error.description().toStdString();
}

// Every other test opens its archive through the factory.
TEST_F(ArchiveStorageTest, OtherServersAreRefusedAndNothingIsMadeOrOverwritten) {
    // Plain files and the schemes below are every other test's.
    EXPECT_FALSE(ArchiveStorage::isServerLocation(u"C:/plant/plant.vqa"_s));  // a drive, not a scheme
    EXPECT_TRUE(ArchiveStorage::isServerLocation(u" POSTGRES://db/plant"_s));

    // Another engine is refused as what it is and never made into a file; a PostgreSQL server that
    // cannot be reached makes the archive unavailable. No message shows the password.
    const QString nowhere = u"postgresql://engineer:s3cret@/plant?host=%1"_s.arg(filePath(u"no-socket"_s));
    const std::pair<QString, QString> refused[] = {
        {u"mysql://engineer:s3cret@db.plant.example/plant"_s, u"\"mysql:\" locations are not supported"_s},
        {nowhere, filePath(u"no-socket"_s)}};
    for (const auto& [location, said] : refused) {
        for (const auto& use : std::initializer_list<std::function<void()>>{
                 [&] { ArchiveStorageFactory::open(location); },
                 [&] { ArchiveServer::open(u"plant"_s, location)->ServerKind(); },
                 [&] { ArchiveServer::create(location, u"plant"_s, u"VQ3"_s, u"VQ 3.4.1"_s); }}) {
            const Error error = raised(use);
            EXPECT_EQ(error.number(), sdkerr::ServerUnavailable);
            expectNamedWithoutPassword(error, said);
        }
    }
    for (const QString& made : {u"mysql:"_s, u"postgresql:"_s}) EXPECT_FALSE(QFile::exists(made));

    // Sharing with the owner's group is a file's: a database server refuses it, unreached.
    const Error shared =
        raised([&] { ArchiveServer::create(nowhere, u"plant"_s, u"VQ3"_s, u"VQ 3.4.1"_s, true); });
    EXPECT_EQ(shared.number(), sdkerr::ServerUnavailable);
    EXPECT_TRUE(shared.description().contains(u"Only an archive file can be shared"))
        << shared.description().toStdString();
    expectNamedWithoutPassword(shared, filePath(u"no-socket"_s));

    // Opening a missing file does not make it, and creating never overwrites a stranger's file (nor
    // an archive: the tool's "already exists"); damaged files are the reliability tests'.
    const QString missing = filePath(u"missing.vqa"_s), garbage = filePath(u"garbage.vqa"_s);
    EXPECT_EQ(raised([&] { ArchiveServer::open(u"ghost"_s, missing)->Open(u"vqadmin"_s, {}); }).number(),
              sdkerr::ServerUnavailable);
    EXPECT_FALSE(QFile::exists(missing));
    const QByteArray garbageBytes = QByteArray("no database here\n").repeated(300);
    writeFile(garbage, garbageBytes);
    for (const QString& kind : {u"VQ3"_s, u"VQ2"_s})
        EXPECT_EQ(raised([&] { ArchiveServer::create(garbage, u"g"_s, kind, u"VQ 3"_s); }).number(),
                  sdkerr::ServerUnavailable);
    QFile file(garbage);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == garbageBytes);
}

TEST_P(StorageTest, WriteScopesKeepAllOrNothing) {
    createArchive();
    std::unique_ptr<ArchiveStorage> storage = ArchiveStorageFactory::open(archivePath());
    // A group and a change set named after it, which stand or fall together.
    auto add = [&](const QString& name) {
        storage->addGroup(name);
        storage->recordChangeSet(
            {0, QDateTime::currentDateTimeUtc(), u"vqadmin"_s, u"t"_s, u"o"_s, name, {}, {}});
    };
    {
        auto write = storage->beginWrite();
        add(u"dropped"_s);
    }
    {
        auto outer = storage->beginWrite();
        add(u"kept"_s);
        {
            auto inner = storage->beginWrite();
            add(u"nested"_s);
            inner->commit();
        }
        {
            auto inner = storage->beginWrite();
            add(u"undone"_s);
        }
        outer->commit();
    }
    {
        auto outer = storage->beginWrite();
        auto inner = storage->beginWrite();
        add(u"inner of dropped"_s);
        inner->commit();
    }
    // What another connection sees in the file.
    EXPECT_EQ(reopen()->Groups().join(u','), u"vqadmin,kept,nested"_s);
    QStringList kinds;
    for (const ArchiveChangeRecord& set : ArchiveStorageFactory::open(archivePath())->changeSets({}))
        kinds << set.kind;
    EXPECT_EQ(kinds.join(u','), u"nested,kept"_s);
}

TEST_P(StorageTest, PointHeadersComeInTagOrder) {
    createArchive();
    auto server = logOn();
    for (const char* tag : {"b.flow", "A.level", "c.temp"})
        server->Points()->Add(QString::fromLatin1(tag), u"classic"_s, pointtype::Float32, {});
    std::unique_ptr<ArchiveStorage> storage = ArchiveStorageFactory::open(archivePath());
    QStringList tags;
    for (const ArchivePointHeader& header : storage->pointHeaders()) tags << header.tag;
    EXPECT_EQ(tags.join(u','), u"A.level,b.flow,c.temp"_s);
    EXPECT_TRUE(storage->pointHeaders(2).size() == 2u && storage->pointHeaders(0).empty());
}

// A writer that waits longer than the busy timeout for another gives up with nothing changed,
// and says so alike on both engines.
TEST_P(StorageTest, ASecondWriterGivesUpAsBusy) {
    createArchive();
    std::unique_ptr<ArchiveStorage> first = ArchiveStorageFactory::open(archivePath());
    std::unique_ptr<ArchiveStorage> second = ArchiveStorageFactory::open(archivePath());
    second->setBusyTimeout(std::chrono::milliseconds(200));
    {
        auto holding = first->beginWrite();
        first->addGroup(u"first"_s);
        const Error busy = raised([&] {
            auto write = second->beginWrite();
            second->addGroup(u"second"_s);
            write->commit();
        });
        EXPECT_EQ(busy.number(), sdkerr::StorageFailed);
        EXPECT_TRUE(
            busy.description().contains(u"is busy: another program has been writing to it for more than "
                                        u"0.2 s; nothing was changed"))
            << busy.description().toStdString();
        holding->commit();
    }
    auto write = second->beginWrite();
    second->addGroup(u"second"_s);
    write->commit();
    EXPECT_EQ(reopen()->Groups().join(u','), u"vqadmin,first,second"_s);
}

// A database is made into an archive only when it holds none of an archive's tables; one without
// an archive is unavailable, and no message shows the password.
TEST_P(PostgresStorageTest, OnlyAnEmptyDatabaseBecomesAnArchive) {
    QUrl withPassword(archivePath());
    withPassword.setPassword(u"s3cret"_s);
    const QString location = withPassword.toString();
    for (const auto& use : std::initializer_list<std::function<void()>>{
             [&] { ArchiveStorageFactory::open(location); },
             [&] { ArchiveServer::open(u"plant"_s, location)->Points(); }}) {
        const Error error = raised(use);
        EXPECT_EQ(error.number(), sdkerr::ServerUnavailable);
        expectNamedWithoutPassword(error, QString::fromStdString(m_database->name()));
        EXPECT_TRUE(error.description().contains(u"holds no VQ archive"))
            << error.description().toStdString();
    }

    executeSql(u"CREATE TABLE points(x integer); INSERT INTO points VALUES (7)"_s);
    const Error foreign = raised([&] { createArchive(); });
    EXPECT_EQ(foreign.number(), sdkerr::ServerUnavailable);
    EXPECT_TRUE(foreign.description().contains(u"already has tables named points"))
        << foreign.description().toStdString();
    executeSql(u"DROP TABLE points"_s);
    createArchive();  // one already holding an archive: ArchiveServerTest
    EXPECT_EQ(reopen()->ServerKind(), u"VQ3"_s);
}

// Every attribute and the current value of every point in tag order, as a server reads it.
QStringList everyPoint(const QString& location) {
    auto server = ArchiveServer::open(u"plant"_s, location);
    server->Open(u"alice"_s, u"secret"_s);
    QStringList lines;
    for (const ArchivePointHeader& header : server->storage().pointHeaders()) {
        SdkPointPtr point = server->Points()->Item(header.tag);
        QStringList values;
        const SdkNamedValuesPtr named = point->PointAttributes()->NamedValues();
        for (const SdkNamedValue& pair : *named)
            values << pair.Name() + u'=' + pair.Value().toString() + u':' + pair.Value().typeName();
        if (const std::optional<ArchivedValue> current = server->currentValue(point->PointID()))
            values << u"current=%1:%2@%3/%4"_s
                          .arg(current->value.toString(), current->value.typeName(),
                               current->time.toString(Qt::ISODateWithMs))
                          .arg(current->status);
        lines << values.join(u' ');
    }
    return lines;
}

}  // namespace

// An archive copied from a file to the engine under test and back to a file is the same archive:
// the same digest on all three, the same points as a server reads them, the same log-ons.
TEST_P(StorageTest, CopyCarriesAWholeArchiveThereAndBack) {
    const QString original = filePath(u"original.vqa"_s);
    const QString back = filePath(u"back.vqa"_s);
    {
        auto server = ArchiveServer::create(original, u"plant"_s, u"VQ3"_s, u"VQ 3.4.1"_s);
        server->addGroup(u"operators"_s);
        server->addUser(u"alice"_s, u"secret"_s, {u"operators"_s, u"vqadmin"_s});
        server->Open(u"vqadmin"_s, QString());
        ArchiveSeeder::seed(*server, 120, 3);
        const qint64 id =
            server->Points()
                ->Add(u"ODD.1"_s, u"classic"_s, pointtype::Float32,
                      namedValues(
                          {{"Descriptor", "tab\there\nnew line \\ \"quoted\" \u00fc\u20ac"}, {"Span", 0.1}}))
                ->PointID();
        server->addArchivedValue(
            id, {QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC), Variant(u"a\ttext"_s), 3});
    }
    const ArchiveDigest there = ArchiveCopy::copy(original, archivePath());
    const ArchiveDigest home = ArchiveCopy::copy(archivePath(), back);
    EXPECT_TRUE(there == home) << there.sha256.toStdString() << " " << home.sha256.toStdString();
    EXPECT_TRUE(ArchiveDigest::of(*ArchiveStorageFactory::open(original)) == home);
    const QStringList points = everyPoint(original);
    EXPECT_EQ(points.size(), 121);
    for (const QString& copy : {archivePath(), back})
        EXPECT_EQ(everyPoint(copy).join(u'\n').toStdString(), points.join(u'\n').toStdString());
    EXPECT_TRUE(points.join(u'\n').contains(u"tab\there\nnew line \\ \"quoted\" \u00fc\u20ac"));

    // An existing archive is never copied over.
    const Error refused = raised([&] { ArchiveCopy::copy(back, archivePath()); });
    EXPECT_EQ(refused.number(), sdkerr::ServerUnavailable);
    EXPECT_TRUE(ArchiveDigest::of(*ArchiveStorageFactory::open(archivePath())) == there);
}

// Two clients editing the same points at once: every edit is a whole one, a client that read a
// point before the other changed it is told so instead of writing over it (else an increment is
// lost; what the editor then shows is the model tests').
TEST_P(StorageTest, TwoClientsEditingTheSamePointsLoseNothing) {
    createArchive();
    constexpr int kPoints = 3, kRounds = 10;
    for (int p = 0; p < kPoints; ++p)
        logOn()->Points()->Add(u"P%1"_s.arg(p), u"classic"_s, pointtype::Float32,
                               namedValues({{"Location1", 0}}));
    auto client = [&](const QString& name) {
        auto server = logOn();
        for (int round = 0; round < kRounds; ++round) {
            for (int p = 0; p < kPoints; ++p) {
                SdkPointAttributesPtr attributes = server->Points()->Item(u"P%1"_s.arg(p))->PointAttributes();
                for (int attempt = 0;; ++attempt) {
                    attributes->LoadAll();
                    const int count = attributes->Item(u"Location1"_s)->Value().toInt32();
                    const QString mark = name + QString::number(count);
                    SdkNamedValues failed;
                    const Error error = raised([&] {
                        attributes->SetAttributes(
                            namedValues({{"Location1", count + 1}, {"Descriptor", mark}, {"ExDesc", mark}}),
                            failed);
                    });
                    if (error.number() == 0) break;
                    if (error.number() != sdkerr::PointChanged || attempt > 100) {
                        ADD_FAILURE() << error.description().toStdString();
                        return;
                    }
                }
            }
        }
    };
    std::thread first(client, u"a"_s), second(client, u"b"_s);
    first.join();
    second.join();
    for (int p = 0; p < kPoints; ++p) {
        SdkNamedValuesPtr values = stored(u"P%1"_s.arg(p))->PointAttributes()->NamedValues();
        EXPECT_EQ(values->Value(u"Location1"_s).toInt32(), 2 * kRounds) << p;
        EXPECT_EQ(values->Value(u"Descriptor"_s).toString(), values->Value(u"ExDesc"_s).toString()) << p;
        EXPECT_EQ(values->Value(u"Descriptor"_s).toString().mid(1).toInt(), 2 * kRounds - 1) << p;
    }
}

// A bulk load adds new points with their archived values as one write: a taken tag is skipped
// with its values, a load dropped unfinished leaves nothing, and points loaded under their own ids
// keep them while later points are numbered after them.
TEST_P(StorageTest, BulkLoadsSkipTakenTagsAndKeepAllOrNothing) {
    createArchive();
    const qint64 first = logOn()->Points()->Add(u"A.1"_s, u"classic"_s, pointtype::Float32, {})->PointID();
    std::unique_ptr<ArchiveStorage> storage = ArchiveStorageFactory::open(archivePath());
    const std::vector<ArchiveClassInfo> classes = storage->classes();
    const ArchiveClassInfo& classic = classes[1];
    ASSERT_EQ(classic.name, u"classic"_s);
    std::vector<Variant> values;
    for (const AttributeDef& def : classic.attributes) values.push_back(def.defaultValue);
    auto at = [&](const char16_t* name) {
        return size_t(classic.index.value(foldKey(QString::fromUtf16(name))));
    };
    // Every point its own texts and dates, so that a load binding one point's over the next shows.
    const QDateTime changed = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
    int loaded = 0;
    auto load = [&](ArchiveStorage::BulkLoad& bulk, const QString& tag, qint64 id = 0) {
        values[at(u"Tag")] = Variant(tag);
        values[at(u"Descriptor")] = Variant(u"about "_s + tag);
        values[at(u"ChangeDate")] = Variant(changed.addSecs(++loaded));
        std::vector<ArchiveStoredValue> stored;
        for (size_t i = 0; i < classic.attributes.size(); ++i)
            if (!ArchiveCatalog::isComputedAttribute(classic.attributes[i].name))
                stored.push_back({&classic.attributes[i], &values[i]});
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
        bulk.addPoint(classic, foldKey(tag), stored,
                      {{time, Variant(1.5), 0}, {time.addSecs(1), Variant(u"x"_s), 2}}, id);
    };
    {
        auto bulk = storage->beginBulkLoad();
        load(*bulk, u"a.1"_s);
        load(*bulk, u"B.1"_s);
        const ArchiveStorage::BulkLoad::Counts counts = bulk->commit();
        EXPECT_EQ(u"%1 %2 %3"_s.arg(counts.points).arg(counts.values).arg(counts.skipped), u"1 2 1"_s);
    }
    {
        auto dropped = storage->beginBulkLoad();
        load(*dropped, u"C.1"_s);
    }
    auto server = logOn();
    EXPECT_EQ(server->Points()->Count(), 2);
    EXPECT_FALSE(server->currentValue(first).has_value()) << "the skipped tag's values are not added";
    const std::optional<ArchivedValue> current = server->currentValue(server->findPoint(u"b.1"_s)->id);
    EXPECT_TRUE(current && current->value.toString() == u"x"_s && current->status == 2);
    ArchivePointHeader loadedB = *storage->findPoint(foldKey(u"B.1"_s));
    std::vector<Variant> read;
    ASSERT_TRUE(storage->readPoint(classic, loadedB, read));
    EXPECT_EQ(read[at(u"Descriptor")].toString(), u"about B.1"_s);
    EXPECT_EQ(read[at(u"ChangeDate")].toDateTime(), changed.addSecs(2));

    auto withId = storage->beginBulkLoad();
    load(*withId, u"D.1"_s, 1000);
    withId->commit();
    EXPECT_EQ(logOn()->findPoint(u"d.1"_s)->id, 1000);
    EXPECT_GT(logOn()->Points()->Add(u"E.1"_s, u"classic"_s, pointtype::Float32, {})->PointID(), 1000);
}

// What the newest migration steps add, dropped again with the schema version set back: an
// archive as the programs before them left it. PostgreSQL archives recorded no version before
// the search step.
const char* const kBeforeHistoryStep[] = {
    "DROP TABLE point_changes; DROP TABLE recent_change_sets; DROP TABLE change_sets;"
    " UPDATE server_info SET value = '3' WHERE key = 'schema'",
    "DROP TABLE point_changes; DROP TABLE change_sets; UPDATE server_info SET value = '3' WHERE key = "
    "'schema'"};
const char* const kBeforeSearchStep[] = {
    "DROP TRIGGER trigrams_insert; DROP TRIGGER trigrams_delete; DROP TRIGGER trigrams_update_tag;"
    " DROP TRIGGER trigrams_update_descriptor; DROP TABLE tag_trigrams; DROP TABLE descriptor_trigrams;"
    " DROP TABLE aliases; DROP TABLE batches; UPDATE server_info SET value = '2' WHERE key = 'schema'",
    "DROP TABLE aliases; DROP TABLE batches; DROP INDEX points_tag_trigrams, points_descriptor_trigrams;"
    " DROP INDEX IF EXISTS points_tag_order; DROP FUNCTION vq_pctgood, vq_sample, vq_summary, vq_seconds;"
    " DROP FUNCTION vq_fold(text), vq_fold(bigint), vq_fold(integer), vq_fold(double precision);"
    " DROP EXTENSION pg_trgm; DELETE FROM server_info WHERE key = 'schema'"};

// An archive of an older schema version is brought up to the current one when opened: first one
// that has everything but records an older version (the steps add only what is missing), then
// one without the history, then one without the search as well. Searches answer on it
// afterwards and its writes are recorded, new points included.
TEST_P(StorageTest, AnArchiveOfTheVersionBeforeIsUpgradedOnOpen) {
    createArchive();
    logOn()->Points()->Add(u"FEED-1"_s, u"classic"_s, pointtype::Float32,
                           namedValues({{"Descriptor", "feed pump"}}));
    const bool sqlite = GetParam() == StorageBackend::Sqlite;
    const QString versionBack = u"UPDATE server_info SET value = '3' WHERE key = 'schema'"_s;
    const QString beforeHistory = QString::fromLatin1(kBeforeHistoryStep[sqlite ? 0 : 1]);
    for (const QString& before :
         {versionBack, beforeHistory,
          beforeHistory + u';' + QString::fromLatin1(kBeforeSearchStep[sqlite ? 0 : 1])}) {
        SCOPED_TRACE(before.toStdString());
        executeSql(before);
        EXPECT_EQ(ArchiveStorageFactory::open(archivePath())->findFact(u"schema"_s),
                  QString::number(ArchiveMigrations::currentVersion()));
        auto server = logOn();
        EXPECT_EQ(server->GetPointsSQL(u"VQPOINT.DESCRIPTOR LIKE '*PUMP*'"_s, {}, nullptr)->Count(), 1);
    }
    auto server = logOn();
    server->Points()->Add(u"FEED-2"_s, u"classic"_s, pointtype::Float32,
                          namedValues({{"Descriptor", "feed pump"}}));
    EXPECT_EQ(
        server->GetPointsSQL(u"VQPOINT.DESCRIPTOR LIKE '*pump*' AND VQPOINT.TAG LIKE 'feed-*'"_s, {}, nullptr)
            ->Count(),
        2);
    SdkHistoryFilter feed2;
    feed2.tag = u"FEED-2"_s;
    EXPECT_EQ(server->changeHistory()->changeSets(feed2).size(), 1u);
    // A current archive opens without any step running again: what a step adds stays gone.
    executeSql(u"DROP TABLE batches"_s);
    ArchiveStorageFactory::open(archivePath());
    EXPECT_ANY_THROW(executeSql(u"SELECT count(*) FROM batches"_s));
}
