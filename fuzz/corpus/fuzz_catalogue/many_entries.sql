CREATE TABLE entries(id INTEGER PRIMARY KEY, pipe_spec TEXT NOT NULL, type_code TEXT NOT NULL, ordinal INTEGER NOT NULL);
CREATE INDEX entries_by_spec ON entries(pipe_spec, type_code, ordinal);
CREATE TABLE entry_values(entry_id INTEGER NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL);
CREATE INDEX entry_values_by_name ON entry_values(entry_id, name);
CREATE TABLE entry_points(entry_id INTEGER NOT NULL, point_name TEXT NOT NULL, point_type TEXT NOT NULL);
CREATE TABLE point_values(entry_id INTEGER NOT NULL, point_name TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) INSERT INTO entries(pipe_spec, type_code, ordinal) SELECT 'P1', 'ZEL-PFLG', i FROM n;
INSERT INTO entry_values SELECT id, 'DN', 'DN50' FROM entries;
