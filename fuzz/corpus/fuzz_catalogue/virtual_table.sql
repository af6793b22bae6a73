CREATE TABLE entries(id INTEGER PRIMARY KEY, pipe_spec TEXT NOT NULL, type_code TEXT NOT NULL, ordinal INTEGER NOT NULL);
CREATE INDEX entries_by_spec ON entries(pipe_spec, type_code, ordinal);
CREATE TABLE entry_values(entry_id INTEGER NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL);
CREATE INDEX entry_values_by_name ON entry_values(entry_id, name);
CREATE TABLE point_values(entry_id INTEGER NOT NULL, point_name TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL);
CREATE VIRTUAL TABLE entry_points USING fts4(entry_id, point_name, point_type);
INSERT INTO entries VALUES(1,'P1','ZEL-PFLG',1);
