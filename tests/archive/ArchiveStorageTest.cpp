#include "ArchiveTestSupport.h"

#include "archive/ArchiveServers.h"
#include "archive/ArchiveStorage.h"
#include "archive/ServerRegistry.h"
#include "archive/SqliteArchiveStorage.h"

#include <QDir>
#include <QFile>

using namespace vq;
using namespace vq::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class ArchiveStorageTest : public ArchiveTest {};

const QString kServerUri = u"postgresql://engineer:s3cret@db.plant.example:5432/plant"_s;

TEST_F(ArchiveStorageTest, FactoryOpensFilesAndRefusesDatabaseServers) {
    createArchive();
    std::unique_ptr<ArchiveStorage> storage = ArchiveStorage::open(archivePath());
    EXPECT_NE(dynamic_cast<SqliteArchiveStorage*>(storage.get()), nullptr);
    EXPECT_EQ(storage->fact(u"name"_s), u"plant"_s);
    EXPECT_EQ(storage->findFact(u"no such fact"_s), std::nullopt);

    for (const QString& location : {u"plant.vqa"_s, archivePath(), u"C:/plant/plant.vqa"_s})
        EXPECT_FALSE(ArchiveStorage::isServerLocation(location)) << location.toStdString();
    for (const QString& location : {kServerUri, u" POSTGRES://db/plant"_s, u"mysql://db/plant"_s})
        EXPECT_TRUE(ArchiveStorage::isServerLocation(location)) << location.toStdString();

    // Refused as what it is, with the password left out, and never made into a file.
    const QDir before = QDir::current();
    for (const auto& use : std::initializer_list<std::function<void()>>{
             [] { ArchiveStorage::open(kServerUri); },
             [] {
                 ArchiveStorage::create(kServerUri, {u"p"_s, u"VQ3"_s, u"VQ 3"_s}, {}, false);
             },
             [] { ArchiveServer::open(u"plant"_s, kServerUri)->ServerKind(); },
             [] { ArchiveServer::create(kServerUri, u"plant"_s, u"VQ3"_s, u"VQ 3.4.1"_s); }}) {
        const Error error = raised(use);
        EXPECT_EQ(error.number(), sdkerr::ServerUnavailable);
        EXPECT_TRUE(error.description().startsWith(u"PostgreSQL archives are not supported by this build"))
            << error.description().toStdString();
        EXPECT_TRUE(error.description().contains(u"db.plant.example")) << error.description().toStdString();
        EXPECT_FALSE(error.description().contains(u"s3cret")) << error.description().toStdString();
    }
    EXPECT_FALSE(QFile::exists(u"postgresql:"_s));
    EXPECT_TRUE(raised([] { ArchiveStorage::open(u"mysql://db/plant"_s); })
                    .description()
                    .contains(u"\"mysql:\" locations are not supported"));
}

TEST_F(ArchiveStorageTest, RegistryKeepsServerLocationsAsTheyAre) {
    createArchive();
    const ServerRegistry registry(filePath(u"servers.json"_s));
    EXPECT_EQ(registry.resolve(kServerUri), kServerUri);
    EXPECT_EQ(registry.resolve(u"plant.vqa"_s), archivePath());

    ArchiveServers servers(registry);
    servers.Add(u"plant"_s, archivePath(), true);
    const Error refused = raised([&] { servers.Add(u"central"_s, kServerUri, false); });
    EXPECT_EQ(refused.number(), sdkerr::ServerUnavailable);
    EXPECT_TRUE(refused.description().contains(u"not supported by this build"))
        << refused.description().toStdString();
    EXPECT_EQ(ArchiveServers(registry).Count(), 1);
}

TEST_F(ArchiveStorageTest, WriteScopesKeepAllOrNothing) {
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

TEST_F(ArchiveStorageTest, PointHeadersComeInTagOrder) {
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
}

}  // namespace
