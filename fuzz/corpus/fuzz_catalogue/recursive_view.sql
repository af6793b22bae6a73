CREATE TABLE entry_values(entry_id INTEGER NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL);
CREATE INDEX entry_values_by_name ON entry_values(entry_id, name);
CREATE TABLE entry_points(entry_id INTEGER NOT NULL, point_name TEXT NOT NULL, point_type TEXT NOT NULL);
CREATE TABLE point_values(entry_id INTEGER NOT NULL, point_name TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL);
CREATE VIEW entries AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i AS id, 'P1' AS pipe_spec, 'ZEL-PFLG' AS type_code, i AS ordinal FROM n;
