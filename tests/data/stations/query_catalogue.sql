-- A small radio catalogue for the station queries: names with LIKE wildcards and quotes, stations with and without a state, favourites of the root folder (-1) and of folder 777, presets, play counts, offline states and play dates.
INSERT INTO Stations (ID,Name,Genre,Country,CountryState,Region,Network,URL,WebSite,Comment,Bitrate,Played,State,Favorite,Preset,DateAdded,DateLastPlayed) VALUES
('A1','Alpha Jazz','Jazz','Germany','Bayern','Europe','ARD','http://alpha.example/jazz','http://alpha.example','late night',128,5,0,-1,1,'2021-01-01 08:00:00','2023-05-01 10:00:00'),
('A2','Beta Rock','Rock','Germany','','Europe','ARD','http://beta.example/rock','http://beta.example','',192,0,1,0,0,'2022-06-01 12:00:00',NULL),
('A3','Gamma Lounge','Acid Jazz','France',NULL,'Europe','Radio France','http://gamma.example/live|http://gamma.example/backup','http://gamma.example','',64,12,0,777,0,'2023-01-15 12:00:00','2023-05-02 09:00:00'),
('A4','Delta 100% Hits','Pop','United States','California','North America','NPR','http://delta.example/hits','http://delta.example','',320,3,0,-1,2,'2023-03-01 00:00:00',NULL),
('A5','Iota 1000 Hits','Pop','United States','','North America','','http://iota.example/1000','','',128,7,0,0,0,'2020-05-05 12:00:00','2022-12-24 18:00:00'),
('A6','Zeta_Talk','Talk','Canada','Ontario','North America','CBC','http://zeta.example/talk','http://zeta.example','phone-in',96,0,0,777,0,'2023-04-01 12:00:00',NULL),
('A7','ZetaXTalk','Talk','Canada','Quebec','North America','CBC Radio','http://zetax.example/talk','','',96,1,0,0,0,'2019-01-01 12:00:00',NULL),
('A8','Eta "Classic"','Classical','Austria',NULL,'Europe','ORF','http://eta.example/klassik','http://eta.example','',256,20,0,-1,0,'2018-01-01 12:00:00','2023-04-30 23:59:00'),
('A9','Theta O''Brien','Folk','Ireland','','Europe','RTÉ','http://theta.example/folk','','Irish folk',128,0,1,0,3,'2023-02-01 12:00:00',NULL),
('A10','Kappa Jazz','Jazz','Germany','Berlin','Europe','','http://kappa.example/jazz','','',192,2,0,0,0,'2023-05-05 12:00:00',NULL);
INSERT INTO Networks (Network) VALUES ('ARD'), ('NPR'), ('CBC');
