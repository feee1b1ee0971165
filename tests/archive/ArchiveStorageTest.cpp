#include "ArchiveTestSupport.h"

#include "archive/ArchiveServers.h"
#include "archive/ArchiveStorage.h"
#include "archive/ServerRegistry.h"
#include "archive/SqliteArchiveStorage.h"
#include "sdk/SdkPointList.h"
#include "sdk/SdkPointType.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <functional>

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

const QString kServerUri = u"postgresql://engineer:s3cret@db.plant.example:5432/plant"_s;

void expectNamedWithoutPassword(const Error& error, const QString& where) {
    EXPECT_TRUE(error.description().contains(where)) << error.description().toStdString();
    EXPECT_FALSE(error.description().contains(u"s3cret")) << error.description().toStdString();
}

TEST_F(ArchiveStorageTest, FactoryOpensFilesAndPostgresAndRefusesOtherServers) {
    createArchive();
    std::unique_ptr<ArchiveStorage> storage = ArchiveStorage::open(archivePath());
    EXPECT_NE(dynamic_cast<SqliteArchiveStorage*>(storage.get()), nullptr);
    EXPECT_EQ(storage->fact(u"name"_s), u"plant"_s);
    EXPECT_EQ(storage->findFact(u"no such fact"_s), std::nullopt);

    for (const QString& location : {u"plant.vqa"_s, archivePath(), u"C:/plant/plant.vqa"_s})
        EXPECT_FALSE(ArchiveStorage::isServerLocation(location)) << location.toStdString();
    for (const QString& location : {kServerUri, u" POSTGRES://db/plant"_s, u"mysql://db/plant"_s})
        EXPECT_TRUE(ArchiveStorage::isServerLocation(location)) << location.toStdString();

    // Another engine is refused as what it is, and never made into a file.
    const QString mysql = u"mysql://engineer:s3cret@db.plant.example/plant"_s;
    for (const auto& use : std::initializer_list<std::function<void()>>{
             [&] { ArchiveStorage::open(mysql); },
             [&] {
                 ArchiveStorage::create(mysql, {u"p"_s, u"VQ3"_s, u"VQ 3"_s}, {}, false);
             },
             [&] { ArchiveServer::open(u"plant"_s, mysql)->ServerKind(); },
             [&] { ArchiveServer::create(mysql, u"plant"_s, u"VQ3"_s, u"VQ 3.4.1"_s); }}) {
        const Error error = raised(use);
        EXPECT_EQ(error.number(), sdkerr::ServerUnavailable);
        EXPECT_TRUE(error.description().contains(u"\"mysql:\" locations are not supported"))
            << error.description().toStdString();
        expectNamedWithoutPassword(error, u"db.plant.example"_s);
    }
    EXPECT_FALSE(QFile::exists(u"mysql:"_s));

    // A PostgreSQL server that cannot be reached makes the archive unavailable.
    const QString nowhere = u"postgresql://engineer:s3cret@/plant?host=%1"_s.arg(filePath(u"no-socket"_s));
    for (const auto& use : std::initializer_list<std::function<void()>>{
             [&] { ArchiveStorage::open(nowhere); },
             [&] { ArchiveServer::create(nowhere, u"plant"_s, u"VQ3"_s, u"VQ 3.4.1"_s); }}) {
        const Error error = raised(use);
        EXPECT_EQ(error.number(), sdkerr::ServerUnavailable);
        expectNamedWithoutPassword(error, filePath(u"no-socket"_s));
    }
    EXPECT_FALSE(QFile::exists(u"postgresql:"_s));
}

TEST_P(StorageTest, RegistryHoldsTheArchiveLocationAsItIs) {
    createArchive();
    const ServerRegistry registry(filePath(u"servers.json"_s));
    EXPECT_EQ(registry.resolve(kServerUri), kServerUri);
    EXPECT_EQ(registry.resolve(u"plant.vqa"_s), filePath(u"plant.vqa"_s));

    ArchiveServers(registry).Add(u"plant"_s, archivePath(), true);
    ArchiveServers servers(registry);
    ASSERT_EQ(servers.Count(), 1);
    SdkServerPtr server = servers.Item(u"plant"_s);
    EXPECT_EQ(server->Location(), archivePath());
    server->Open(u"vqadmin"_s, QString());
    EXPECT_EQ(server->ServerKind(), u"VQ3"_s);
}

TEST_P(StorageTest, WriteScopesKeepAllOrNothing) {
    createArchive();
    std::unique_ptr<ArchiveStorage> storage = ArchiveStorage::open(archivePath());
    {
        auto write = storage->beginWrite();
        storage->addGroup(u"dropped"_s);
    }
    {
        auto outer = storage->beginWrite();
        storage->addGroup(u"kept"_s);
        {
            auto inner = storage->beginWrite();
            storage->addGroup(u"undone"_s);
        }
        {
            auto inner = storage->beginWrite();
            storage->addGroup(u"nested"_s);
            inner->commit();
        }
        outer->commit();
    }
    {
        auto outer = storage->beginWrite();
        auto inner = storage->beginWrite();
        storage->addGroup(u"inner of dropped"_s);
        inner->commit();
    }
    // What another connection sees in the file.
    EXPECT_EQ(reopen()->Groups().join(u','), u"vqadmin,kept,nested"_s);
}

TEST_P(StorageTest, PointHeadersAndTagCompletionComeInTagOrder) {
    createArchive();
    auto server = logOn();
    for (const char* tag : {"b.flow", "A.level", "c.temp"})
        server->Points()->Add(QString::fromLatin1(tag), u"classic"_s, pointtype::Float32, {});
    std::unique_ptr<ArchiveStorage> storage = ArchiveStorage::open(archivePath());
    QStringList tags;
    for (const ArchivePointHeader& header : storage->pointHeaders()) tags << header.tag;
    EXPECT_EQ(tags.join(u','), u"A.level,b.flow,c.temp"_s);
    ASSERT_EQ(storage->pointHeaders(2).size(), 2u);
    EXPECT_EQ(storage->pointHeaders(0).size(), 0u);
    server->Points()->Add(u"B.Level"_s, u"classic"_s, pointtype::Float32, {});
    EXPECT_EQ(server->TagsStartingWith(u"b."_s, 5), (QStringList{u"b.flow"_s, u"B.Level"_s}));
    EXPECT_EQ(server->TagsStartingWith(u"b."_s, 1), QStringList{u"b.flow"_s});
}

// A writer that waits longer than the busy timeout for another gives up with nothing changed,
// and says so alike on both engines.
TEST_P(StorageTest, ASecondWriterGivesUpAsBusy) {
    createArchive();
    std::unique_ptr<ArchiveStorage> first = ArchiveStorage::open(archivePath());
    std::unique_ptr<ArchiveStorage> second = ArchiveStorage::open(archivePath());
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
             [&] { ArchiveStorage::open(location); },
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

    createArchive();
    logOn()->Points()->Add(u"KEEP"_s, u"base"_s, pointtype::Float32, {});
    const Error again = raised([&] { createArchive(u"VQ2"_s); });
    EXPECT_EQ(again.number(), sdkerr::ServerUnavailable);
    EXPECT_TRUE(again.description().contains(u"already holds an archive"))
        << again.description().toStdString();
    EXPECT_EQ(reopen()->ServerKind(), u"VQ3"_s);
    EXPECT_TRUE(reopen()->Points()->Contains(u"KEEP"_s));
    EXPECT_EQ(logOn()->GetPointsSQL(u"VQPOINT.TAG = 'KEEP'"_s, {}, nullptr)->Count(), 1);
}

}  // namespace
