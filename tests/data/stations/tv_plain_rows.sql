-- TV rows stored by other means than the program: a URL without the leading "#", an ID of one character that a URL beginning with "#" cannot be unscrambled with, and no State at all (NULL) in both.
INSERT INTO Stations (ID,Name,URL,Country) VALUES ('PLAIN1','Plain Row','http://plain.example/tv','France'), ('7','Short ID','#plain-after-hash','Germany');
