CREATE TABLE entries(id INTEGER PRIMARY KEY, pipe_spec TEXT NOT NULL, type_code TEXT NOT NULL, ordinal INTEGER NOT NULL);
CREATE INDEX entries_by_spec ON entries(pipe_spec, type_code, ordinal);
CREATE TABLE entry_points(entry_id INTEGER NOT NULL, point_name TEXT NOT NULL, point_type TEXT NOT NULL);
CREATE TABLE point_values(entry_id INTEGER NOT NULL, point_name TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL);
INSERT INTO entries VALUES(1,'P1','ZEL-PFLG',1);
CREATE VIEW entry_values AS SELECT 1 AS entry_id, 'NAME' AS name, printf('%.*c', 20000000, 'x') AS value;
