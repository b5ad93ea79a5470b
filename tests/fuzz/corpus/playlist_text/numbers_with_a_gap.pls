[playlist]
NumberOfEntries=3
File1=http://a/1
Title1=One
file2 = http://a/x%20y
File4=http://a/skipped
