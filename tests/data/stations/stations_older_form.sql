-- Table Stations in its older 24-column form as the record sets wrote it before its columns were listed in one place: one station with every column set, one nearly empty.
PRAGMA foreign_keys=OFF;
BEGIN TRANSACTION;
CREATE TABLE Stations (ID TEXT NOT NULL PRIMARY KEY, URL TEXT COLLATE NOCASE, WebSite TEXT COLLATE NOCASE, Genre TEXT COLLATE NOCASE, Name TEXT COLLATE NOCASE, Region TEXT COLLATE NOCASE, Country TEXT COLLATE NOCASE, Network TEXT COLLATE NOCASE, Comment TEXT COLLATE NOCASE, Rating INTEGER DEFAULT 0, Bitrate INTEGER DEFAULT 0, State INTEGER DEFAULT 0, Played INTEGER DEFAULT 0, CompressorLevel INTEGER DEFAULT 0, Favorite INTEGER DEFAULT 0, Scheduled INTEGER DEFAULT 0, DownloadAlbumCovers INTEGER DEFAULT 1, DelaySeconds INTEGER DEFAULT 0, Preset INTEGER DEFAULT 0, Logo TEXT COLLATE NOCASE, DSPPlugin TEXT COLLATE NOCASE, DSPPluginEnabled INTEGER DEFAULT 0, DateAdded TEXT, DateLastPlayed TEXT);
INSERT INTO Stations VALUES('84B92383','http://klassik.example/live|http://klassik.example/backup','http://klassik.example','Classical','Klassik "Radio" 100%','Europe','Österreich','ORF','Fine musicUsername=ann|Password=|',262148,192,65536,17,2,123456,1,0,3,2,'klassik.png','dsp_a.soE=|lame|',1,'2020-01-02 03:04:05','2021-03-04 05:06:07');
INSERT INTO Stations VALUES('DF4AA9D5','http://plain.example/','','','Plain','','','','',0,0,0,0,0,-1,0,1,0,0,NULL,'',0,'2022-06-07 08:09:10',NULL);
CREATE TABLE FavFolders (FavID INTEGER NOT NULL PRIMARY KEY, FavFolder TEXT COLLATE NOCASE);
COMMIT;
